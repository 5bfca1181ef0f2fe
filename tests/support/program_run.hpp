// Runs a built program as a player or support engineer would, with its
// standard output and error captured in files of a folder the test owns.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvorn::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when it could not start or did not exit by itself
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::string& program, std::vector<std::string> arguments,
                      const std::filesystem::path& outputDir);

std::string slurp(const std::filesystem::path& file);

}  // namespace kelvorn::testing

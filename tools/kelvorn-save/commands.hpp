// The tool's three commands. Each returns the process exit code and writes
// its report to out, its complaints to err.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace kelvorn::savetool {

inline constexpr const char* kStoreName = "kelvorn";

int show(const std::filesystem::path& directory, const std::string& storeName, std::ostream& out,
         std::ostream& err);
int exportRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err);
int importRecord(const std::filesystem::path& directory, const std::string& storeName,
                 const std::filesystem::path& jsonFile, std::ostream& out, std::ostream& err);

}  // namespace kelvorn::savetool

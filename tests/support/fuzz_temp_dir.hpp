// A temporary folder for one fuzz target's process: made on first use,
// removed when the process ends normally.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_check.hpp"

namespace kelvorn::fuzz {

inline const std::filesystem::path& processTempDir() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "kelvorn-fuzz-XXXXXX").string();
            require(mkdtemp(pattern.data()) != nullptr, "a temporary folder");
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace kelvorn::fuzz

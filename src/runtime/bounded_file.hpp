// Content files read whole, within a size: never a folder, a device or a pipe,
// which would never end.
#pragma once

#include <cstdint>
#include <string>

namespace kelvorn {

enum class FileProblem { None, Missing, NotAFile, TooLarge, Unreadable };

struct BoundedFile {
    FileProblem problem = FileProblem::None;
    std::string text;  // the whole file when there is no problem
};

BoundedFile readBoundedFile(const std::string& path, std::uintmax_t maxBytes);

}  // namespace kelvorn

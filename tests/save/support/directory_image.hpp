// A storage directory held in memory: every plain file by name, with its bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "runtime/platform/storage.hpp"

namespace kelvorn::testing::crash {

struct DirectoryImage {
    std::map<std::string, platform::Bytes> files;
};

DirectoryImage readDirectory(const std::filesystem::path& directory);
// Into an empty directory.
void writeDirectory(const DirectoryImage& image, const std::filesystem::path& directory);

// 64-bit FNV-1a: two distinct directories of a run colliding is far less
// likely than anything else going wrong in the test.
std::uint64_t hashOf(const platform::Bytes& bytes);
std::uint64_t hashOf(const DirectoryImage& image);

}  // namespace kelvorn::testing::crash

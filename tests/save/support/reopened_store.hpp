// What the game finds in a directory a power cut left: the save store
// opened as at launch, and each copy of the record read alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "directory_image.hpp"
#include "save/value.hpp"

namespace kelvorn::testing::crash {

// Every record the run flushed, by its counter.
using FlushedRecords = std::map<std::int32_t, save::Record>;

struct ReopenedStore {
    int status = 0;                              // FILE_STATUS of the opening
    std::int32_t counter = 0;                    // of the record it took
    bool asFlushed = false;                      // that record is the one flushed under its counter
    std::optional<std::int32_t> primaryCounter;  // the primary file alone
    std::optional<std::int32_t> secondaryCounter;  // the secondary copy alone
    // The directory as the cut left it, before the opening repaired anything.
    std::map<std::string, std::uint64_t> fileHashes;
};

// Opens the store "kelvorn" on a fresh copy of the image.
ReopenedStore reopen(const DirectoryImage& image, const FlushedRecords& flushed);

}  // namespace kelvorn::testing::crash

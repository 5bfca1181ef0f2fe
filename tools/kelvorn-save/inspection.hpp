// What the game would make of a storage directory, found without writing
// anything: both copies, the load table's decision, and the older storage
// that an opening would take over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "save/load_decision.hpp"
#include "save/record_copies.hpp"

namespace kelvorn::savetool {

struct Inspection {
    std::string storeName;
    bool masterPresent = false;
    bool errorLogPresent = false;
    save::CopyRead primary;
    save::CopyRead secondary;
    bool secondaryPresent = false;
    // With a master file: the load table's decision.
    std::optional<save::LoadDecision> decision;
    // Without one: the older data the set-up would take over, if any.
    save::OldData oldData = save::OldData::None;
    // The record the game would use (a new record when none would be read).
    save::Record record;
    bool reserve1 = false;
    bool reserve2 = false;
    bool legacyPresent = false;
    std::optional<save::Record> legacy;
};

// Reads the directory; the directory must exist.
Inspection inspect(const std::filesystem::path& directory, const std::string& storeName);

}  // namespace kelvorn::savetool

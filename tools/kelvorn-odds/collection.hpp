// The collection a simulation starts from: which dishes are made.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "knead/item_pro.hpp"

namespace kelvorn::odds {

struct Collection {
    // 1 for a dish made at least once, by dish index; the draw looks at
    // nothing else.
    std::array<int, game::ItemPro::ITEM_NUM_MAX> made{};

    int owned() const;
    int owned(int rareLevel) const;
};

Collection freshCollection();
// The collection of the record the game would load from a storage
// directory, found by the save tool's inspection, which writes nothing.
Collection savedCollection(const std::filesystem::path& directory, const std::string& storeName);

}  // namespace kelvorn::odds

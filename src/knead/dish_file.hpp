// The dish file: one "number TAB name" line per dish, each name in the form
// the catalogue gives its number (level prefix, category tag, own name).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "knead/item_pro.hpp"

namespace kelvorn::game {

using DishNames = std::array<std::string, ItemPro::ITEM_NUM_MAX>;

struct DishFile {
    DishNames names;
    // "file:line: what" for each bad line, "file: what" for the file as a
    // whole; empty when every dish has a name in its form.
    std::vector<std::string> faults;
};

DishFile readDishFile(const std::string& path);
// The same for text already read; `path` only names it in the faults.
DishFile parseDishText(std::string_view text, const std::string& path);

}  // namespace kelvorn::game

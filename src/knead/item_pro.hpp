// The dish catalogue: 108 dishes in four rarity levels, each level a run of
// dish numbers, and the names the popup and the book show.
//
// The level ranges and the category tags are game rules and live here; the
// names are content, read from texts/dishes.txt below the asset root and
// checked against those rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::game {

class ItemPro {
  public:
    static constexpr int ITEM_NUM_MAX = 108;
    static constexpr int RARE_LEVEL_NUM = 4;  // N, R, SR, SSR

    // Reads the dish file the first time it is asked to (later calls keep
    // the table); returns its faults, empty when the file was taken.
    static std::vector<std::string> load(const std::string& assetRoot);
    // Reads one dish file. A file with any fault is refused whole and the
    // table stays as it was; each fault reads "file:line: what".
    static std::vector<std::string> loadFile(const std::string& path);

    // The name of dish number 1..108; "" outside.
    static const std::string& getItemName(int itemNo);
    // The level 0..3 of dish index 0..107 (an index, unlike the others);
    // 0 outside, which no caller passes.
    static int getRareLevel(int itemNum);
    // The first and last dish number of level 0..3; 0 for any other level.
    static int getMinItemNo(int rareLevel);
    static int getMaxItemNo(int rareLevel);

    // "[N]", "[R]", "[SR]" or "[SSR]"; "" for any other level.
    static std::string_view rarePrefix(int rareLevel);
    // The category tag that dish number 1..108 carries in its name, or "".
    static std::string_view categoryTag(int itemNo);
};

}  // namespace kelvorn::game

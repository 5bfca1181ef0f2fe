// The mill characters' speech table: 64 lines per character with the face
// each line is said with, and the book completion that unlocks a character.
//
// The lines are content, read once from texts/serif.txt below the asset
// root; the unlock thresholds are game rules and live here.
#pragma once

#include <string>

namespace kelvorn::game {

class KelvornPro {
  public:
    static constexpr int CHARA_NUM_MAX = 11;
    static constexpr int SERIF_NUM_MAX = 64;

    // Reads the speech file the first time it is asked to (later calls keep
    // the table). A missing or damaged file leaves the affected lines empty
    // and says so in the debug log; returns whether every line was read.
    static bool load(const std::string& assetRoot);
    // Reads one speech file in place of the current table.
    static bool loadFile(const std::string& path);

    // The line of character 1..11 at slot 0..63; "" out of range.
    static const std::string& getCharaSerif(int charaNum, int serifNum);
    // The line's expression 1..5; 1 out of range.
    static int getHyoujouNum(int charaNum, int serifNum);
    // The completion percentage that unlocks the character; 0 out of range.
    static int getCompNum(int charaNum);
};

}  // namespace kelvorn::game

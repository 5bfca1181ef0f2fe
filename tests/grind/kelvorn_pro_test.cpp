// The speech table: its lookups, fall-backs and unlock thresholds.
#include "grind/kelvorn_pro.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/phrase_breaks.hpp"

namespace kelvorn::game {
namespace {

// Every lookup goes to one table that KelvornPro holds statically, keyed by character and line
// slot and giving a text and an expression number. The suite setup fills it from the game's own
// speech file, and the tests then read it through static calls, with no object of their own. Most
// of them only look things up; the last one loads a damaged file over the table, so the order of
// loads decides what a lookup returns.
class SpeechTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(KelvornPro::loadFile(std::string(KELVORN_TEST_ASSET_DIR) + "/texts/serif.txt"));
    }
    // The table outlives a test, so it is read again after each one. Without this, a test running
    // after the damaged-file test would find most lines empty.
    void TearDown() override { SetUpTestSuite(); }
};

TEST_F(SpeechTable, EveryCharacterHasALineInEverySlot) {
    for (int chara = 1; chara <= KelvornPro::CHARA_NUM_MAX; ++chara) {
        for (int slot = 0; slot < KelvornPro::SERIF_NUM_MAX; ++slot) {
            EXPECT_FALSE(KelvornPro::getCharaSerif(chara, slot).empty()) << chara << " " << slot;
            const int e = KelvornPro::getHyoujouNum(chara, slot);
            EXPECT_TRUE(e >= 1 && e <= 5) << chara << " " << slot;
        }
    }
}

TEST_F(SpeechTable, PositionLinesCarryTheSameFacesForEveryCharacter) {
    // Indexed by slot, so slot 3 must give expression 2 whichever character speaks.
    const int faces[] = {5, 4, 1, 2, 1, 4, 5};
    for (int chara = 1; chara <= KelvornPro::CHARA_NUM_MAX; ++chara)
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_EQ(KelvornPro::getHyoujouNum(chara, slot), faces[slot]) << chara << " " << slot;
}

TEST_F(SpeechTable, LookupsOutsideTheTableFallBack) {
    // Characters count from 1 and slots from 0, so character 0 and slot -1 miss just below the
    // table. The last pair is wrong on both sides at once.
    const struct { int chara, slot; } outside[] = {{0, 3}, {12, 3}, {1, -1}, {1, 64}, {-5, 100}};
    for (const auto& o : outside) {
        EXPECT_EQ(KelvornPro::getCharaSerif(o.chara, o.slot), "") << o.chara << " " << o.slot;
        EXPECT_EQ(KelvornPro::getHyoujouNum(o.chara, o.slot), 1) << o.chara << " " << o.slot;
    }
}

TEST_F(SpeechTable, CharactersUnlockAtTheirShareOfTheBook) {
    // Percentages of the dishes. A 0 stands both for characters without a threshold (1, 2 and 11)
    // and for numbers outside the table (0 and 12), so it does not prove that a character exists.
    const int thresholds[] = {0, 0, 0, 90, 5, 15, 25, 35, 45, 65, 80, 0, 0};  // characters 0..12
    for (int chara = 0; chara <= 12; ++chara)
        EXPECT_EQ(KelvornPro::getCompNum(chara), thresholds[chara]) << chara;
    // Character 3 is the last: 97 dishes of 108 are not enough, 98 are.
    EXPECT_LT(97.0 / 108 * 100, KelvornPro::getCompNum(3));
    // 97 dishes give about 89.8 percent and 98 give about 90.7, on either side of the threshold of
    // 90.
    EXPECT_GE(98.0 / 108 * 100, KelvornPro::getCompNum(3));
}

TEST_F(SpeechTable, ADamagedFileKeepsWhatItCanReadAndLeavesTheRestEmpty) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kelvorn-serif-" + std::to_string(::getpid()) + ".txt");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before loadFile opens it.
    std::ofstream(path)
        << "[chara 2]\n0\t5\tあれ？\n1\t9\t外だよ\n2\tx\t壊れた行\n3\t1\t外の|輪だよ\n"
           "[chara 40]\n3\t1\tだれ\n[chara 3]\n0\t1\t"
        << std::string(5000, 'x') << "\n";
    // False does not mean that nothing was loaded: the readable lines are in the table by now.
    EXPECT_FALSE(KelvornPro::loadFile(path.string()));
    EXPECT_EQ(KelvornPro::getCharaSerif(2, 0), "あれ？");
    EXPECT_EQ(KelvornPro::getHyoujouNum(2, 0), 5);
    EXPECT_EQ(KelvornPro::getCharaSerif(2, 1), "外だよ");
    EXPECT_EQ(KelvornPro::getHyoujouNum(2, 1), 1);  // an expression outside 1..5
    EXPECT_EQ(KelvornPro::getCharaSerif(2, 2), "");
    EXPECT_EQ(KelvornPro::getCharaSerif(2, 3), "外の" + std::string(kPhraseMark) + "輪だよ");
    // The file has no lines for character 1, so the empty text shows that the load dropped the
    // earlier table instead of merging into it.
    EXPECT_EQ(KelvornPro::getCharaSerif(1, 0), "");
    EXPECT_EQ(KelvornPro::getCharaSerif(3, 0), "");  // a line far beyond any bubble
    EXPECT_FALSE(KelvornPro::loadFile(path.string() + ".missing"));
    EXPECT_EQ(KelvornPro::getCharaSerif(2, 0), "あれ？");  // a missing file changes nothing
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kelvorn::game

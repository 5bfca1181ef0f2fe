// Reading the dish file: every kind of bad line is refused with its file
// and line, and a refused file leaves the names as they were.
#include "knead/dish_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "knead/item_pro.hpp"
#include "temp_dir.hpp"

namespace kelvorn::game {
namespace {

// A file in the right form: a comment, then dish n on line n + 1.
std::vector<std::string> goodLines() {
    // The comment takes index 0, so dish n sits at index n and on line n + 1 of the file. The
    // tests below rely on this when they replace or erase a line.
    std::vector<std::string> lines = {"# dishes"};
    for (int n = 1; n <= ItemPro::ITEM_NUM_MAX; ++n) {
        // getRareLevel counts dishes from 0 and categoryTag from 1, hence n - 1 beside n.
        lines.push_back(std::to_string(n) + "\t" +
                        std::string(ItemPro::rarePrefix(ItemPro::getRareLevel(n - 1))) +
                        std::string(ItemPro::categoryTag(n)) + "そば" + std::to_string(n));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    // The last line gets an ending too.
    for (const auto& line : lines) text += line + end;
    return text;
}

// Both kinds of line ending are taken, and an empty line in the middle is skipped without shifting
// any name. Names are indexed from 0, so dish 57 is at 56.
TEST(DishFile, AFileInFormGivesEveryDishItsName) {
    for (const std::string end : {"\n", "\r\n"}) {
        auto lines = goodLines();
        lines.insert(lines.begin() + 40, "");
        const auto read = parseDishText(joined(lines, end), "d.txt");
        ASSERT_EQ(read.faults, std::vector<std::string>{});
        EXPECT_EQ(read.names[0], "[N]そば1");
        EXPECT_EQ(read.names[56], "[R]【ご当地】そば57");
        EXPECT_EQ(read.names[107], "[SSR]そば108");
    }
}

TEST(DishFile, EachBadLineIsNamedWithItsFileAndLine) {
    // Each row spoils one line of an otherwise good file. Limits are tested one step beyond: 33
    // characters against 32, 513 bytes against 512, dish 109 against 108. The byte 0xff never
    // occurs in UTF-8, and e3 81 is a three-byte character cut short. A sign before the number is
    // refused as well.
    const struct {
        int dish;  // whose line is replaced (line dish + 1)
        std::string line;
        std::string fault;
    } cases[] = {
        {5, "5\t[R]かけそば", "d.txt:6: dish 5's name must begin with its level, \"[N]\""},
        {93, "93\t[SR]【世界の珍味】プタ",
         "d.txt:94: dish 93's name must begin with its level, \"[R]\""},
        {36, "36\t[N]桜切り",
         "d.txt:37: dish 36's name must carry the tag \"【季節】\" after \"[N]\""},
        {80, "80\t[R]【ご当地】ガレット",
         "d.txt:81: dish 80's name must carry the tag \"【世界の珍味】\""},
        {1, "1\t[N]【季節】もりそば", "d.txt:2: dish 1 carries no tag"},
        {57, "57\t[R]【ご当地】", "d.txt:58: dish 57 has no name of its own"},
        {2, "2\t[N]ざる\tそば", "d.txt:3: dish 2 has no name of its own"},
        {3, "3\t[N]" + std::string(33, 'x'),
         "d.txt:4: dish 3's own name is longer than 32 characters"},
        {4, "0\t[N]そば", "d.txt:5: dish number 0 outside 1..108"},
        {6, "109\t[SSR]そば", "d.txt:7: dish number 109 outside 1..108"},
        {7, "7 [N]そば", "d.txt:8: expected a dish number, a tab and the dish's name"},
        {8, "\t[N]そば", "d.txt:9: expected a dish number, a tab and the dish's name"},
        {9, "+9\t[N]そば", "d.txt:10: expected a dish number, a tab and the dish's name"},
        {10, "3\t[N]そば", "d.txt:11: dish 3 is already named on line 4"},
        {11, "11\t[N]\xff\xfe", "d.txt:12: not UTF-8 text"},
        {12, "12\t[N]\xe3\x81", "d.txt:13: not UTF-8 text"},
        {13, std::string(513, 'x'), "d.txt:14: a line longer than 512 bytes"},
    };
    for (const auto& c : cases) {
        auto lines = goodLines();
        lines[static_cast<std::size_t>(c.dish)] = c.line;
        const auto faults = parseDishText(joined(lines), "d.txt").faults;
        // Must stop here when there are no faults, as front() on an empty vector is undefined.
        ASSERT_FALSE(faults.empty()) << c.line;
        // Only the start of the first fault is compared, so a message may go on after the expected
        // words and a spoiled line may bring further faults.
        EXPECT_TRUE(faults.front().starts_with(c.fault)) << faults.front();
    }
}

TEST(DishFile, ADishWithoutALineIsMissed) {
    auto lines = goodLines();
    // Index 77 is the line of dish 77. The dishes after it move up a line but keep their numbers,
    // so nothing else is reported.
    lines.erase(lines.begin() + 77);
    EXPECT_EQ(parseDishText(joined(lines), "d.txt").faults,
              std::vector<std::string>{"d.txt: no line names dish 77"});
}

TEST(DishFile, AWrongFileGivesAShortListOfFaults) {
    const auto faults =
        parseDishText(joined(std::vector<std::string>(1000, "そば")), "d.txt").faults;
    // Of a thousand bad lines twenty are reported, and the twenty-first entry says that there are
    // more.
    ASSERT_EQ(faults.size(), 21u);
    EXPECT_EQ(faults.back(), "d.txt: more faults not shown");
}

TEST(DishFile, FilesThatCannotBeTakenAreRefusedAndKeepTheNames) {
    // Loads the real dish file first, so that there are names which a refused file could
    // overwrite.
    ASSERT_TRUE(
        ItemPro::loadFile(std::string(KELVORN_TEST_ASSET_DIR) + "/texts/dishes.txt").empty());
    const auto before = ItemPro::getItemName(56);
    testing::TempDir dir;
    const auto big = (dir / "big.txt").string();
    // The padding is one long comment after a complete list, which alone takes the file past 65536
    // bytes. The unnamed stream closes at the end of the statement, so the text is on disk before
    // loadFile reads it.
    std::ofstream(big) << joined(goodLines()) << std::string(64 * 1024, '#');
    const auto bad = (dir / "bad.txt").string();
    auto lines = goodLines();
    // A name at the wrong level for dish 56, the same number that is looked up afterwards, so a
    // partly applied file would show.
    lines[56] = "56\t[N]そば";
    std::ofstream(bad) << joined(lines);
    const struct {
        std::string path, fault;
    } cases[] = {{(dir / "none.txt").string(), (dir / "none.txt").string() + ": cannot be read"},
                 {dir.path().string(), dir.path().string() + ": cannot be read"},
                 {big, big + ": larger than 65536 bytes"},
                 {bad, bad + ":57: dish 56's name must begin with its level, \"[R]\""}};
    for (const auto& c : cases) {
        // Compares the whole list: each refusal gives exactly one fault, and a misnamed dish is
        // not reported a second time as missing.
        EXPECT_EQ(ItemPro::loadFile(c.path), std::vector<std::string>{c.fault});
        EXPECT_EQ(ItemPro::getItemName(56), before);
    }
}

}  // namespace
}  // namespace kelvorn::game

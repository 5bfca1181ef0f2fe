// The reading convention, and the keys as the scenes read them.
#include "save/record_read.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "save/keys.hpp"

namespace kelvorn::save {
namespace {

// Pins how a stored entry becomes a value: a read gives the default when the entry is absent,
// zero, empty, of the wrong kind or refused by its test. The first test tries this on plain keys
// with a given default. The SaveKeys tests go through key objects that bring their own default and
// test, first on an empty record, then on values at the edge of what they accept, and at last fix
// the spelling of indexed keys.
TEST(ReadingConvention, ZeroEmptyTextAbsentAndFailedTestsAllGiveTheDefault) {
    const Record record{{"zero", 0},           {"zeroReal", 0.0},  {"emptyText", ""},
                        {"text", "5"},         {"null", nullptr},  {"array", Array{1}},
                        {"nan", std::nan("")}, {"small", 0.5},     {"huge", 1e12},
                        {"real", 3.9},         {"negative", -3.9}, {"int", 7}};
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    // Reals are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, while 0.5 ends at 0 and so at
    // the default. 1e12 does not fit in 32 bits, and the text "5" is not parsed as a number.
    for (const auto& [key, expected] :
         {Case{"absent", 42}, Case{"zero", 42}, Case{"zeroReal", 42}, Case{"emptyText", 42},
          Case{"text", 42}, Case{"null", 42}, Case{"array", 42}, Case{"nan", 42}, Case{"small", 42},
          Case{"huge", 42}, Case{"real", 3}, Case{"negative", -3}, Case{"int", 7}}) {
        EXPECT_EQ(readInt(record, key, 42), expected) << key;
    }
    // 7 converts well but lies outside 1 to 5, so the default comes back, not the nearest bound.
    EXPECT_EQ(readInt(record, "int", 42, Accept::between(1, 5)), 42);
    EXPECT_EQ(readReal(record, "real", 1.5), 3.9);
    EXPECT_EQ(readReal(record, "int", 1.5), 7.0);
    // The bound of above() is itself refused: 0.5 gives 1.5.
    EXPECT_EQ(readReal(record, "small", 1.5, Accept::above(0.5)), 1.5);
    EXPECT_EQ(readText(record, "text"), "5");
    EXPECT_EQ(readText(record, "emptyText", "d"), "d");
    EXPECT_EQ(readText(record, "int", "d"), "d");
}

// Defaults differ by key: charaNum and each talkNum start at 1, the others read here at 0.
TEST(SaveKeys, AnEmptyRecordReadsAsAFirstLaunch) {
    const Record empty;
    EXPECT_EQ(read(empty, keys::konaRyouForGrinding()), 0.0);
    EXPECT_EQ(read(empty, keys::sozaiNokoriForGrinding()), 0.0);
    EXPECT_EQ(read(empty, keys::charaNumKey()), 1);
    EXPECT_EQ(read(empty, keys::soundNgKey()), 0);
    EXPECT_EQ(read(empty, keys::compKey()), 0.0);
    for (int dish = 0; dish < keys::kDishCount; ++dish)
        EXPECT_EQ(read(empty, keys::itemKey(dish)), 0);
    for (int chara = 0; chara < keys::kCharaCount; ++chara) {
        EXPECT_EQ(read(empty, keys::talkNumKey(chara)), 1);
        EXPECT_EQ(read(empty, keys::kaihouKelvornFlgKey(chara)), 0);
    }
}

TEST(SaveKeys, EachReaderAppliesItsTest) {
    // Without captures these lambdas convert to the plain function pointer in Row; the casts bring
    // the integer readers to its double return type.
    const auto chara = [](const Record& r) { return double(read(r, keys::charaNumKey())); };
    const auto comp = [](const Record& r) { return read(r, keys::compKey()); };
    const auto talk3 = [](const Record& r) { return double(read(r, keys::talkNumKey(3))); };
    const auto stock = [](const Record& r) { return read(r, keys::sozaiNokoriForStock()); };
    const auto grind = [](const Record& r) { return read(r, keys::sozaiNokoriForGrinding()); };
    const auto kiroku = [](const Record& r) { return read(r, keys::kirokuKey()); };
    struct Row {
        const char* what;
        double (*reader)(const Record&);
        Record record;
        double expected;
    };
    // The limits show on both sides: comp takes 100 but not 100.5, charaNum takes 11 but falls
    // back to 1 at 12.
    const Row rows[] = {
        {"comp 100.5 is ignored", comp, {{"comp", 100.5}}, 0.0},
        {"comp -1 is ignored", comp, {{"comp", -1}}, 0.0},
        {"comp 100 is taken", comp, {{"comp", 100.0}}, 100.0},
        {"charaNum 12 gives 1", chara, {{"charaNum", 12}}, 1},
        {"charaNum 0 gives 1", chara, {{"charaNum", 0}}, 1},
        {"charaNum 11 is taken", chara, {{"charaNum", 11}}, 11},
        {"talkNum3 0 gives 1", talk3, {{"talkNum3", 0}}, 1},
        {"talkNum3 7 is taken", talk3, {{"talkNum3", 7}}, 7},
        {"stock -5 gives 0", stock, {{"sozaiNokori", -5.0}}, 0.0},
        {"grinding takes a negative stock as 0", grind, {{"sozaiNokori", -5.0}}, 0.0},
        {"kiroku 0.5 is a record", kiroku, {{"kiroku", 0.5}}, 0.5},
    };
    for (const auto& row : rows) EXPECT_EQ(row.reader(row.record), row.expected) << row.what;
}

TEST(SaveKeys, IndexedKeysAppendTheIndexWithoutLeadingZeros) {
    EXPECT_EQ(keys::item(107), "item107");
    EXPECT_EQ(keys::check(0), "check0");
    EXPECT_EQ(keys::kaihouKelvornFlg(10), "kaihouKelvornFlg10");
    EXPECT_EQ(keys::checkKelvornFlg(5), "checkKelvornFlg5");
    EXPECT_EQ(keys::talkNum(3), "talkNum3");
}

}  // namespace
}  // namespace kelvorn::save

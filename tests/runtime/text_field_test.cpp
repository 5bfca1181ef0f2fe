// Line breaking in a text box: only between the phrases a text marks, and
// never before closing punctuation or after an opening bracket.
#include "runtime/text_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/phrase_breaks.hpp"

namespace kelvorn {
namespace {

const std::string Z(kPhraseMark);

TEST(PhraseBreaks, MarksEndPhrasesUnlessTheNeighboursForbidABreak) {
    const struct {
        std::string text;
        std::vector<ByteRange> phrases;
    } cases[] = {
        {"", {}},
        {"あいう", {}},  // no mark: Unicode's own rules
        {"あ" + Z + "い", {{0, 6}, {6, 9}}},
        {"あ" + Z + "。", {{0, 9}}},          // no line begins with a full stop
        {"あ" + Z + "ょ", {{0, 9}}},          // nor with a small kana
        {"「" + Z + "あ」", {{0, 12}}},       // no line ends with an opening bracket
        {"あ  い", {{0, 5}, {5, 8}}},         // after the last of several marks
        {"あ い" + Z, {{0, 4}, {4, 10}}},     // a trailing mark breaks nothing
        {"あ い\nうえお", {{0, 4}, {4, 7}}},  // an unmarked paragraph is left alone
        {"う\nあ　い", {{4, 10}, {10, 13}}},  // the ideographic space marks too
    };
    for (const auto& c : cases) EXPECT_EQ(unbreakablePhrases(c.text), c.phrases) << c.text;
}

TEST(TextFieldLines, BreakOnlyAfterTheMarksOfAPhraseMarkedText) {
    constexpr double kSize = 20;
    const struct {
        std::string text;
        int boxInCharacters;
        std::vector<std::string> lines;
    } cases[] = {
        // Unmarked, the word "しゅうかく" is split.
        {"左のゲージが減ったら「しゅうかく」で実を集めな。",
         16,
         {"左のゲージが減ったら「しゅうか", "く」で実を集めな。"}},
        {"左の" + Z + "ゲージが" + Z + "減ったら" + Z + "「しゅうかく」で" + Z + "実を" + Z +
             "集めな。",
         16,
         {"左の" + Z + "ゲージが" + Z + "減ったら" + Z,
          "「しゅうかく」で" + Z + "実を" + Z + "集めな。"}},
        // Unmarked, the last kana is stranded with the full stop.
        {"これで終わりだよな。", 9, {"これで終わりだよ", "な。"}},
        {"これで" + Z + "終わりだよな。", 9, {"これで" + Z, "終わりだよな。"}},
        {"石臼の とってを 指でにぎって、", 10, {"石臼の とってを ", "指でにぎって、"}},
        // A mark before the full stop is no break: the phrase goes down whole.
        {"とても" + Z + "ながい" + Z + "。", 6, {"とても" + Z, "ながい" + Z + "。"}},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.size = kSize;
        style.width = kSize * c.boxInCharacters + 1;
        const TextField field(style, c.text);
        EXPECT_EQ(field.lines(), c.lines) << c.text;
    }
}

TEST(TextFieldLines, APhraseWiderThanTheBoxBreaksRatherThanSpillsOut) {
    TextStyle style;
    style.size = 20;
    style.width = 20 * 5 + 1;
    const TextField field(style, "あいうえおかきくけ" + Z + "こ");
    for (const std::string& line : field.lines()) {
        TextStyle unbounded = style;
        unbounded.width = 0;
        EXPECT_LE(TextField(unbounded, line).contentBounds().width, style.width) << line;
    }
}

}  // namespace
}  // namespace kelvorn

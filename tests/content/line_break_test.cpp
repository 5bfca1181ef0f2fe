// Line breaks over all the content, laid out as the game lays it out: every
// speech line in the bubble's text box, and every text of every clip that
// has a box of its own (help pages, tips, captions). Lines break only
// between the phrases a text marks, never before closing punctuation or
// after an opening bracket, never leave one character alone on a line, and
// fit their box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "grind/kelvorn_pro.hpp"
#include "runtime/symbol.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn {
namespace {

const std::string kAssets = KELVORN_TEST_ASSET_DIR;

std::u32string decoded(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

bool isMark(char32_t c) {
    return c == U' ' || c == U'\u3000' || c == U'\u200B';
}

bool closing(char32_t c) {
    return std::u32string_view(U"、。，．！？…」』）ー〜♪ぁぃぅぇぉっゃゅょァィゥェォッャュョ")
               .find(c) != std::u32string_view::npos;
}

bool opening(char32_t c) {
    return std::u32string_view(U"「『（").find(c) != std::u32string_view::npos;
}

// The line without the marks it broke after.
std::u32string shown(std::string_view line) {
    std::u32string s = decoded(line);
    s.erase(std::remove(s.begin(), s.end(), U'\u200B'), s.end());
    while (!s.empty() && isMark(s.back())) s.pop_back();
    return s;
}

// What is wrong with the way `text` breaks in a box of `style`; empty when nothing.
std::vector<std::string> breakFaults(const std::string& text, const TextStyle& style) {
    std::vector<std::string> faults;
    const std::vector<std::string> lines = TextField(style, text).lines();
    TextStyle unbounded = style;
    unbounded.width = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (text.compare(at, line.size(), line) != 0) return {"lines do not follow the text"};
        at += line.size();
        const std::u32string seen = shown(line);
        if (TextField(unbounded, line).contentBounds().width > style.width)
            faults.push_back("wider than its box: " + line);
        if (at < text.size() && text[at] == '\n') {
            ++at;
            continue;
        }
        if (i + 1 == lines.size()) break;
        // A break the box made, not the text.
        const std::u32string whole = decoded(line);
        const std::u32string next = shown(lines[i + 1]);
        if (whole.empty() || !isMark(whole.back()))
            faults.push_back("breaks inside a phrase: " + line + " / " + lines[i + 1]);
        if (!next.empty() && closing(next.front()))
            faults.push_back("a line begins with closing punctuation: " + lines[i + 1]);
        if (!seen.empty() && opening(seen.back()))
            faults.push_back("a line ends with an opening bracket: " + line);
        const auto letters = std::count_if(next.begin(), next.end(),
                                           [](char32_t c) { return !closing(c) && !isMark(c); });
        if (letters < 2) faults.push_back("a character left alone: " + lines[i + 1]);
    }
    return faults;
}

TEST(ContentLineBreaks, EverySpeechLineBreaksBetweenPhrasesInTheBubble) {
    SymbolLibrary symbols;
    symbols.loadDirectory(kAssets + "/symbols", kAssets + "/art");
    const Placement* box = nullptr;
    for (const Placement& p : symbols.get("Fukidashi").placements)
        if (p.name == "hint_text") box = &p;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(game::KelvornPro::loadFile(kAssets + "/texts/serif.txt"));
    for (int chara = 1; chara <= game::KelvornPro::CHARA_NUM_MAX; ++chara) {
        for (int slot = 0; slot < game::KelvornPro::SERIF_NUM_MAX; ++slot) {
            const std::string& line = game::KelvornPro::getCharaSerif(chara, slot);
            for (const std::string& fault : breakFaults(line, box->textStyle))
                ADD_FAILURE() << "chara " << chara << " slot " << slot << ": " << fault;
            // The bubble's body holds two rows of text.
            EXPECT_LE(TextField(box->textStyle, line).lines().size(), 2u)
                << "chara " << chara << " slot " << slot << ": " << line;
        }
    }
}

TEST(ContentLineBreaks, EveryBoxedTextOfTheClipsBreaksBetweenPhrases) {
    SymbolLibrary symbols;
    symbols.loadDirectory(kAssets + "/symbols", kAssets + "/art");
    int boxed = 0;
    for (const std::string& name : symbols.names()) {
        const Symbol& symbol = symbols.get(name);
        for (const Placement& p : symbol.placements) {
            if (p.kind != ContentKind::Text || p.textStyle.width <= 0) continue;
            ++boxed;
            for (const std::string& fault : breakFaults(p.text, p.textStyle))
                ADD_FAILURE() << symbol.file << ":" << p.line << " " << name << "." << p.name
                              << ": " << fault;
        }
    }
    EXPECT_GT(boxed, 20);  // the help pages, the tips, the captions
}

}  // namespace
}  // namespace kelvorn

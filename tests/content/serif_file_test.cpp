// Shape of the mill characters' speech file assets/texts/serif.txt: eleven
// sections of 64 slots with an expression each, one bubble line per slot.
// Only the shape is guarded here, never the wording.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCharaCount = 11;
constexpr int kSlotCount = 64;
// Slots 0 to 6 are the position lines, whose expressions are fixed; the share of normal faces is
// measured from slot 7 on.
constexpr int kFirstTalkSlot = 7;   // system talks and free talks from here on
constexpr int kFirstFreeSlot = 19;  // free talks from here on
// The three lengths count code points without the phrase marks, not bytes: 57 is a hard limit,
// while 5 to 24 is the range that most lines of a character must keep.
constexpr std::size_t kLongest = 57;
constexpr std::size_t kUsualShortest = 5;
constexpr std::size_t kUsualLongest = 24;

struct Line {
    int slot = -1;
    int expression = 0;
    std::string text;
};

// Lines stay in file order and are not sorted by slot, so that the order itself can be tested. The
// fields are a map, where a repeated key keeps its last value.
struct Chara {
    int number = 0;
    std::map<std::string, std::string> fields;
    std::vector<Line> lines;
};

struct SerifFile {
    std::vector<Chara> charas;
    std::vector<std::string> errors;  // lines the parser could not read
};

// Strips ASCII blanks, tabs and carriage returns; a full-width space stays. Text made of nothing
// else becomes empty.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Accepts one to three digits and nothing else, so the value is at most 999 and cannot overflow.
// On failure the output keeps its old value.
bool toInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 3) return false;
    int value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// A header opens a character, and each field or slot line after it goes to the latest one.
// Unreadable lines are collected with their line number and parsing goes on, so one run can report
// them all.
SerifFile parse(std::istream& in) {
    SerifFile file;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The trimmed copy decides what kind of line this is; slot lines are cut from the raw one,
        // so that blanks around a speech text survive for the test that forbids them.
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const auto where = "line " + std::to_string(lineNo) + ": " + raw;
        // The opening "[chara " is 7 characters long. For "[chara 11]", 10 characters, the number
        // is the 2 characters from index 7; for "[chara ]" it is empty and is rejected.
        if (line.rfind("[chara ", 0) == 0 && line.back() == ']') {
            Chara chara;
            // A header with a bad number still opens a section, numbered 0, so the lines below it
            // do not land in the character before.
            if (!toInt(line.substr(7, line.size() - 8), chara.number)) file.errors.push_back(where);
            file.charas.push_back(chara);
            continue;
        }
        if (file.charas.empty()) {
            file.errors.push_back(where);
            continue;
        }
        Chara& chara = file.charas.back();
        // A tab is what tells a slot line from a field, so a field line that contains one is read
        // as a slot line and reported as an error.
        const auto tab1 = raw.find('\t');
        if (tab1 == std::string::npos) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) {
                file.errors.push_back(where);
                continue;
            }
            // The first equals sign splits the line; later ones stay in the value.
            chara.fields[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
            continue;
        }
        const auto tab2 = raw.find('\t', tab1 + 1);
        Line entry;
        // For "12", tab, "3", tab, text, the tabs are at 2 and 4: the slot is the first 2
        // characters, the expression the 1 character from index 3, and the text starts at 5. The
        // missing second tab is tested first because the later cut relies on its position.
        if (tab2 == std::string::npos || !toInt(raw.substr(0, tab1), entry.slot) ||
            !toInt(raw.substr(tab1 + 1, tab2 - tab1 - 1), entry.expression)) {
            file.errors.push_back(where);
            continue;
        }
        entry.text = raw.substr(tab2 + 1);
        chara.lines.push_back(entry);
    }
    return file;
}

// Parsed on first use and shared by the tests; a file that cannot be opened is therefore reported
// in whichever test asks first.
const SerifFile& serifFile() {
    static const SerifFile file = [] {
        std::ifstream in(std::string(KELVORN_TEST_ASSET_DIR) + "/texts/serif.txt",
                         std::ios::binary);
        EXPECT_TRUE(in) << "assets/texts/serif.txt cannot be opened";
        return parse(in);
    }();
    return file;
}

// Code points of a UTF-8 text; false when the bytes are not valid UTF-8.
bool codePoints(const std::string& s, std::size_t& count) {
    count = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: あ is E3 81 82, and E3 shifted right by 4
        // is E, so 3 bytes make one code point. A continuation byte in lead position matches no
        // pattern and gives 0.
        const std::size_t len = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 0;
        // Checking the remaining size here keeps the loop below from reading past the end of a
        // cut-off character.
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
        ++count;
    }
    return true;
}

std::string label(const Chara& chara, const Line& line) {
    return "chara " + std::to_string(chara.number) + " slot " + std::to_string(line.slot) + ": " +
           line.text;
}

TEST(SerifFile, HasElevenCharactersWithNameMannerAndSixtyFourSlotsInOrder) {
    const auto& file = serifFile();
    for (const auto& error : file.errors) ADD_FAILURE() << "unreadable " << error;
    // Must stop the test on a mismatch, since the loop indexes the characters by number; the count
    // of lines is asserted below for the same reason.
    ASSERT_EQ(file.charas.size(), static_cast<std::size_t>(kCharaCount));
    for (int i = 0; i < kCharaCount; ++i) {
        const Chara& chara = file.charas[i];
        EXPECT_EQ(chara.number, i + 1);
        for (const auto* key : {"name", "manner"}) {
            const auto it = chara.fields.find(key);
            EXPECT_TRUE(it != chara.fields.end() && !it->second.empty())
                << "chara " << chara.number << " lacks " << key;
        }
        // Together with the two keys found above, a size of 2 means there is no third field.
        EXPECT_EQ(chara.fields.size(), 2u) << "chara " << chara.number << " has unknown fields";
        ASSERT_EQ(chara.lines.size(), static_cast<std::size_t>(kSlotCount))
            << "chara " << chara.number;
        for (int slot = 0; slot < kSlotCount; ++slot)
            EXPECT_EQ(chara.lines[slot].slot, slot) << "chara " << chara.number;
    }
}

TEST(SerifFile, EveryLineIsOneBubbleLine) {
    for (const auto& chara : serifFile().charas) {
        int usual = 0;
        for (const auto& line : chara.lines) {
            std::size_t length = 0;
            std::string shown = line.text;  // the phrase marks "|" take no room
            std::erase(shown, '|');
            // A failed decode leaves a partial count, so the length checks must not run after it.
            ASSERT_TRUE(codePoints(shown, length)) << "not UTF-8, " << label(chara, line);
            EXPECT_GT(length, 0u) << label(chara, line);
            EXPECT_LE(length, kLongest) << label(chara, line);
            if (length >= kUsualShortest && length <= kUsualLongest) ++usual;
            EXPECT_EQ(line.text.find_first_of("\t\r\n"), std::string::npos) << label(chara, line);
            EXPECT_EQ(line.text.find_first_of("!?,"), std::string::npos)
                << "half-width punctuation, " << label(chara, line);
            EXPECT_EQ(line.text, trim(line.text)) << "surrounding blanks, " << label(chara, line);
        }
        // For 64 lines the product must reach 576, so 58 usual lines pass and 57 do not.
        EXPECT_GE(usual * 10, static_cast<int>(chara.lines.size()) * 9)
            << "chara " << chara.number << ": fewer than 90 % of lines are 5 to 24 characters long";
    }
}

TEST(SerifFile, ExpressionsFollowTheSlotRules) {
    // The position lines wear the same face for every character.
    constexpr std::array<int, kFirstTalkSlot> kPositionExpression = {5, 4, 1, 2, 1, 4, 5};
    for (const auto& chara : serifFile().charas) {
        int normal = 0;
        for (const auto& line : chara.lines) {
            EXPECT_GE(line.expression, 1) << label(chara, line);
            EXPECT_LE(line.expression, 5) << label(chara, line);
            // The range test also guards the array index. Position lines that wear face 1 are not
            // counted as normal, because the share is taken over talk lines alone.
            if (line.slot >= 0 && line.slot < kFirstTalkSlot)
                EXPECT_EQ(line.expression, kPositionExpression[line.slot]) << label(chara, line);
            else if (line.expression == 1)
                ++normal;
        }
        // A little more than half of the talk lines keep the normal face.
        constexpr int kTalkLines = kSlotCount - kFirstTalkSlot;
        // Of 57 talk lines, at least 29 must be normal, as 28 gives 2800 against 2850; the upper
        // limit of 3990 allows 39.
        EXPECT_GE(normal * 100, kTalkLines * 50)
            << "chara " << chara.number << ": " << normal << " normal faces";
        EXPECT_LE(normal * 100, kTalkLines * 70)
            << "chara " << chara.number << ": " << normal << " normal faces";
    }
}

TEST(SerifFile, NoTwoCharactersShareAFreeTalkLine) {
    std::map<std::string, int> owner;
    for (const auto& chara : serifFile().charas) {
        for (const auto& line : chara.lines) {
            if (line.slot < kFirstFreeSlot) continue;
            // The map keeps the first character seen with a text, so a line repeated within one
            // character passes and later characters are compared with that first one.
            const auto [it, fresh] = owner.emplace(line.text, chara.number);
            if (!fresh && it->second != chara.number)
                ADD_FAILURE() << label(chara, line) << " is also a line of chara " << it->second;
        }
    }
}

}  // namespace

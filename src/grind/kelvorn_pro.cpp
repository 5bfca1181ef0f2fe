/*
 * Parses the speech file into one table shared by the whole process and answers lookups from it.
 * loadFile feeds each text line to a Parser, which remembers the character of the last heading and
 * files the entries below it under that number. The result is built in a separate table and
 * replaces the shared one only after the whole file has been read. Before any load the lookups
 * still work and give empty lines with expression 1.
 */
#include "grind/kelvorn_pro.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "runtime/debug_log.hpp"
#include "runtime/phrase_breaks.hpp"

namespace kelvorn::game {

namespace {

constexpr int kCharas = KelvornPro::CHARA_NUM_MAX;
constexpr int kSlots = KelvornPro::SERIF_NUM_MAX;
constexpr int kExpressionMax = 5;
// The whole table is some 60 KB and a line fits two rows of the bubble;
// these bounds only keep a damaged file from taking the memory.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxLineBytes = 1024;

// Percent of the book each character waits for; character 3 is the last.
constexpr std::array<int, kCharas> kCompNum = {0, 0, 90, 5, 15, 25, 35, 45, 65, 80, 0};

struct Table {
    std::array<std::array<std::string, kSlots>, kCharas> serif;
    std::array<std::array<int, kSlots>, kCharas> hyoujou;
    bool loaded = false;

    Table() {
        // Slots the file never fills keep expression 1, the normal face.
        for (auto& row : hyoujou) row.fill(1);
    }
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Table& table() {
    static Table t;
    return t;
}

// Characters count from 1 but slots from 0, so slot 64 is already outside.
bool inRange(int charaNum, int serifNum) {
    return charaNum >= 1 && charaNum <= kCharas && serifNum >= 0 && serifNum < kSlots;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The file marks phrase breaks with "|", which the bubble knows as the
// invisible mark it breaks lines after.
std::string withPhraseMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        if (c == '|') {
            out += kPhraseMark;
        } else {
            out += c;
        }
    }
    return out;
}

// The whole text must be a number: "12a" fails, and so do an empty text and a leading plus or
// space. A failed call may still have written to out, as "12a" leaves 12 there, so the result has
// to be checked first.
bool toInt(std::string_view s, int& out) {
    const auto* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Reads "[chara N]" headings and "slot<TAB>expression<TAB>text" lines; the
// name and manner lines describe the character for writers and are skipped.
class Parser {
  public:
    explicit Parser(Table& t) : t_(t) {}

    void line(std::string_view raw, int lineNo) {
        if (raw.size() > kMaxLineBytes) {
            fault(lineNo, "a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
            return;
        }
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view s = trimmed(raw);
        if (s.empty() || s.front() == '#') return;
        if (s.starts_with("[chara ") && s.back() == ']') {
            // Cuts off the seven characters of "[chara " and the closing bracket: "[chara 7]" has
            // 9 characters, which leaves 1, the "7". An empty number fails in toInt.
            heading(s.substr(7, s.size() - 8), lineNo);
        } else if (s.find('\t') != std::string_view::npos) {
            // Takes the untrimmed line, because trimming would remove the tab before an empty text
            // and the entry would look incomplete. The tab is tested before "=", so a spoken line
            // may contain that sign.
            entry(raw, lineNo);
        } else if (s.find('=') == std::string_view::npos) {
            fault(lineNo, "an unreadable line");
        }
    }

    int filled() const { return filled_; }
    int faults() const { return faults_; }

  private:
    void heading(std::string_view number, int lineNo) {
        // After a bad heading no character is current, so the entries below it are reported as
        // faults instead of overwriting the previous character's lines.
        chara_ = 0;
        if (!toInt(number, chara_) || chara_ < 1 || chara_ > kCharas) {
            chara_ = 0;
            fault(lineNo, "a character number outside 1..11");
        }
    }

    void entry(std::string_view raw, int lineNo) {
        const auto tab1 = raw.find('\t');
        const auto tab2 = raw.find('\t', tab1 + 1);
        int slot = -1;
        int expression = 0;
        // The order matters: the second tab must be known to exist before the expression is cut
        // out, and the slot must be parsed before its range is checked.
        if (chara_ == 0 || tab2 == std::string_view::npos ||
            !toInt(trimmed(raw.substr(0, tab1)), slot) ||
            !toInt(trimmed(raw.substr(tab1 + 1, tab2 - tab1 - 1)), expression) ||
            !inRange(chara_, slot)) {
            fault(lineNo, "a line without a character, slot or expression");
            return;
        }
        const auto i = static_cast<std::size_t>(chara_ - 1);
        const auto j = static_cast<std::size_t>(slot);
        t_.serif[i][j] = withPhraseMarks(trimmed(raw.substr(tab2 + 1)));
        // An expression outside 1..5 falls back to 1 without counting as a fault, and the text is
        // kept.
        t_.hyoujou[i][j] = expression >= 1 && expression <= kExpressionMax ? expression : 1;
        ++filled_;
    }

    void fault(int lineNo, const std::string& what) {
        ++faults_;
        debugLog("serif: line " + std::to_string(lineNo) + " skipped: " + what);
    }

    Table& t_;
    int chara_ = 0;
    int filled_ = 0;
    int faults_ = 0;
};

}  // namespace

bool KelvornPro::load(const std::string& assetRoot) {
    // A partly filled table counts as loaded too and is not read again; a file that was too large
    // or could not be opened is tried anew on the next call.
    if (table().loaded) return true;
    return loadFile((std::filesystem::path(assetRoot) / "texts" / "serif.txt").string());
}

bool KelvornPro::loadFile(const std::string& path) {
    std::error_code sizeError;
    // A failed size query is not decisive here; a missing file is reported by the open below.
    if (const auto size = std::filesystem::file_size(path, sizeError);
        !sizeError && size > kMaxFileBytes) {
        debugLog("serif: " + path + " is larger than " + std::to_string(kMaxFileBytes) +
                 " bytes; the mill speaks empty lines");
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        debugLog("serif: cannot read " + path + "; the mill speaks empty lines");
        return false;
    }
    // The early returns above leave the current table untouched, and no lines of an older file mix
    // with the new ones.
    Table fresh;
    Parser parser(fresh);
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) parser.line(raw, ++lineNo);
    // A complete file has 11 times 64, that is 704 entries.
    const bool whole = parser.faults() == 0 && parser.filled() == kCharas * kSlots;
    if (!whole) {
        debugLog("serif: " + path + " holds " + std::to_string(parser.filled()) + " of " +
                 std::to_string(kCharas * kSlots) + " lines");
    }
    fresh.loaded = true;
    table() = std::move(fresh);
    return whole;
}

// The reference points into the shared table, so a later loadFile changes the text behind it; copy
// the line to keep it.
const std::string& KelvornPro::getCharaSerif(int charaNum, int serifNum) {
    static const std::string none;
    if (!inRange(charaNum, serifNum)) return none;
    return table()
        .serif[static_cast<std::size_t>(charaNum - 1)][static_cast<std::size_t>(serifNum)];
}

int KelvornPro::getHyoujouNum(int charaNum, int serifNum) {
    if (!inRange(charaNum, serifNum)) return 1;
    return table()
        .hyoujou[static_cast<std::size_t>(charaNum - 1)][static_cast<std::size_t>(serifNum)];
}

int KelvornPro::getCompNum(int charaNum) {
    // Characters 1, 2 and 11 have threshold 0 as well, so 0 does not reveal a bad number.
    if (charaNum < 1 || charaNum > kCharas) return 0;
    return kCompNum[static_cast<std::size_t>(charaNum - 1)];
}

}  // namespace kelvorn::game

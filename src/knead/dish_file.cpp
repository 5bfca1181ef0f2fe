/*
 * Loads the dish list and checks it, gathering faults instead of stopping at the first.
 * readDishFile reads a bounded number of bytes and hands them to parseDishText, which feeds a
 * Parser line by line and then calls finish. The parser remembers which line named each dish, and
 * that one table reveals both duplicates and gaps. A bad line does not spoil the others: names
 * that passed are returned beside the faults, so a caller has to look at the faults to know
 * whether the list is complete.
 */
#include "knead/dish_file.hpp"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kelvorn::game {

namespace {

// The file is some 6 KB; the bounds keep a damaged one from taking the
// memory, and a name longer than the popup's line is a writing mistake.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxLineBytes = 512;
constexpr std::size_t kMaxOwnNameChars = 32;
// One fault per line at most, and no screenfuls of them for a wrong file.
constexpr std::size_t kMaxFaults = 20;

// The number of characters of well-formed UTF-8, or nothing.
std::optional<std::size_t> utf8Chars(std::string_view s) {
    std::size_t chars = 0;
    // i moves by whole characters while chars counts them, so a three-byte kana adds 1.
    for (std::size_t i = 0; i < s.size(); ++chars) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // Continuation bytes, 0xC0 and 0xC1 cannot begin a character, and leads from 0xF5 up lie
        // beyond Unicode's range; they get length 0.
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // The second test catches a character cut off by the end of the text, before its missing
        // bytes are read.
        if (length == 0 || i + length > s.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return std::nullopt;
        }
        i += length;
    }
    return chars;
}

// Lines must be numbered from 1, because 0 in lineOf_ means that the dish has not been named.
// finish comes last and once, as it moves the result out. The path is held by reference and must
// outlive the parser.
class Parser {
  public:
    explicit Parser(const std::string& path) : path_(path) {}

    void line(std::string_view s, int lineNo) {
        if (s.size() > kMaxLineBytes) {
            return fault(lineNo, "a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        // Files with CRLF line ends pass too; the length test above still counts the carriage
        // return.
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        if (s.empty() || s.front() == '#') return;
        // Checked before the line is split, so that a broken byte is reported as such and not as a
        // bad number or name.
        if (!utf8Chars(s)) return fault(lineNo, "not UTF-8 text");
        const auto tab = s.find('\t');
        int itemNo = 0;
        if (tab == std::string_view::npos || !toInt(s.substr(0, tab), itemNo)) {
            return fault(lineNo, "expected a dish number, a tab and the dish's name");
        }
        if (itemNo < 1 || itemNo > ItemPro::ITEM_NUM_MAX) {
            return fault(lineNo, "dish number " + std::to_string(itemNo) + " outside 1..108");
        }
        // Dish numbers start at 1, array places at 0.
        const auto at = static_cast<std::size_t>(itemNo - 1);
        if (lineOf_[at] != 0) {
            return fault(lineNo, "dish " + std::to_string(itemNo) + " is already named on line " +
                                     std::to_string(lineOf_[at]));
        }
        // A badly written name still names its dish: one fault, not two.
        lineOf_[at] = lineNo;
        if (const auto wrong = formFault(itemNo, s.substr(tab + 1))) return fault(lineNo, *wrong);
        // The stored name keeps its level prefix and tag; a faulty line leaves this entry empty.
        file_.names[at] = std::string(s.substr(tab + 1));
    }

    DishFile finish() {
        // Gaps can be known only after the last line, so these faults follow those of the lines.
        for (int itemNo = 1; itemNo <= ItemPro::ITEM_NUM_MAX; ++itemNo) {
            if (lineOf_[static_cast<std::size_t>(itemNo - 1)] == 0) {
                wholeFileFault("no line names dish " + std::to_string(itemNo));
            }
        }
        return std::move(file_);
    }

  private:
    static bool toInt(std::string_view s, int& out) {
        const auto* end = s.data() + s.size();
        const auto [ptr, ec] = std::from_chars(s.data(), end, out);
        // The number must fill the whole field: for "12a" the conversion stops at the "a", short
        // of the end, and the field is refused.
        return !s.empty() && ec == std::errc() && ptr == end;
    }

    // What is wrong with the name of dish itemNo, if anything.
    static std::optional<std::string> formFault(int itemNo, std::string_view name) {
        const auto number = "dish " + std::to_string(itemNo);
        // getRareLevel takes the place counted from 0, while categoryTag below takes the number
        // counted from 1.
        const auto prefix = ItemPro::rarePrefix(ItemPro::getRareLevel(itemNo - 1));
        if (!name.starts_with(prefix)) {
            return number + "'s name must begin with its level, \"" + std::string(prefix) + "\"";
        }
        name.remove_prefix(prefix.size());
        const auto tag = ItemPro::categoryTag(itemNo);
        if (!tag.empty() && !name.starts_with(tag)) {
            return number + "'s name must carry the tag \"" + std::string(tag) + "\" after \"" +
                   std::string(prefix) + "\"";
        }
        // Otherwise a stray tag would be taken for the start of the dish's own name.
        if (tag.empty() && name.starts_with("【")) return number + " carries no tag";
        name.remove_prefix(tag.size());
        const auto chars = utf8Chars(name).value_or(0);
        // The line was split at its first tab, so a second one would end up inside the name.
        if (chars == 0 || name.find('\t') != std::string_view::npos) {
            return number + " has no name of its own after its level and tag";
        }
        // Measured in characters, not bytes: 32 kana pass although they take 96 bytes.
        if (chars > kMaxOwnNameChars) {
            return number + "'s own name is longer than " + std::to_string(kMaxOwnNameChars) +
                   " characters";
        }
        return std::nullopt;
    }

    void wholeFileFault(const std::string& what) { add(path_ + ": " + what); }

    void fault(int lineNo, const std::string& what) {
        add(path_ + ":" + std::to_string(lineNo) + ": " + what);
    }

    void add(std::string text) {
        if (file_.faults.size() < kMaxFaults) {
            file_.faults.push_back(std::move(text));
        } else if (file_.faults.size() == kMaxFaults) {
            file_.faults.push_back(path_ + ": more faults not shown");
        }
    }

    const std::string& path_;
    DishFile file_;
    std::array<int, ItemPro::ITEM_NUM_MAX> lineOf_{};
};

}  // namespace

DishFile parseDishText(std::string_view text, const std::string& path) {
    Parser parser(path);
    int lineNo = 0;
    // The last line needs no newline, and a final newline adds no empty line after it: "a\nb" and
    // "a\nb\n" both give two lines.
    while (!text.empty()) {
        const auto end = text.find('\n');
        parser.line(text.substr(0, end), ++lineNo);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parser.finish();
}

DishFile readDishFile(const std::string& path) {
    std::error_code error;
    std::ifstream in;
    // Directories and devices are turned away before opening, and the error_code overload reports
    // a failed lookup without throwing.
    if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
    if (!in.is_open()) return {{}, {path + ": cannot be read"}};
    // One byte past the bound tells a file that is too large, however it
    // changes while it is read.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer leaves the stream in a failed state, which is expected here;
    // gcount tells how much arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        return {{}, {path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes"}};
    }
    return parseDishText(text, path);
}

}  // namespace kelvorn::game

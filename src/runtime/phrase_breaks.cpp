/*
 * Cuts UTF-8 text into byte ranges that a line break must not split, and strips the zero-width
 * marks for the layout. phraseText() builds the stripped copy with a table from old byte positions
 * to new ones, then has unbreakablePhrases() find the ranges in the marked text and maps them
 * across. That search takes one paragraph at a time, and addPhrases() closes a range after a mark
 * unless a neighbouring character forbids it. Offsets count bytes, not characters.
 */
#include "runtime/phrase_breaks.hpp"

#include <string_view>

namespace kelvorn {

namespace {

constexpr char32_t kNone = 0;

// The code point at `at` and its length in bytes; a byte that does not
// begin a well-formed sequence counts as one character of its own.
char32_t decode(std::string_view s, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[at]);
    length = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xE  ? 3
             : (lead >> 3) == 0x1E ? 4
                                   : 1;
    if (at + length > s.size()) length = 1;
    if (length == 1) return lead;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

bool isMark(char32_t c) {
    return c == U' ' || c == U'\u3000' || c == U'\u200B';
}

bool mayNotBeginLine(char32_t c) {
    constexpr std::u32string_view kClosing =
        U"、。，．・：；？！ー…‥」』）］｝〉》】〕〗〙〟’”々ゝゞヽヾ〜～♪"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        U"),.:;!?]}%％";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool mayNotEndLine(char32_t c) {
    constexpr std::u32string_view kOpening = U"「『（［｛〈《【〔〖〘〝‘“([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool hasMark(std::string_view paragraph) {
    for (std::size_t i = 0, n = 0; i < paragraph.size(); i += n)
        if (isMark(decode(paragraph, i, n))) return true;
    return false;
}

// Appends the phrases of one paragraph starting at byte `offset` of the text.
void addPhrases(std::string_view paragraph, std::size_t offset, std::vector<ByteRange>& out) {
    std::size_t begin = 0;
    char32_t before = kNone;
    for (std::size_t i = 0, n = 0; i < paragraph.size(); i += n) {
        const char32_t c = decode(paragraph, i, n);
        if (isMark(c) && i + n < paragraph.size()) {
            std::size_t nextLength = 0;
            const char32_t next = decode(paragraph, i + n, nextLength);
            // In a row of marks only the last can close a phrase, since `next` must not be a mark.
            // `before` skips marks, so an opening bracket followed by a space still holds on to
            // what comes after. In "あ い" the space at byte 3 closes 0-4, and the rest becomes 4-7.
            if (!isMark(next) && !mayNotBeginLine(next) && !mayNotEndLine(before)) {
                out.push_back({offset + begin, offset + i + n});
                begin = i + n;
            }
        }
        if (!isMark(c)) before = c;
    }
    if (begin < paragraph.size()) out.push_back({offset + begin, offset + paragraph.size()});
}

}  // namespace

std::vector<ByteRange> unbreakablePhrases(std::string_view text) {
    std::vector<ByteRange> phrases;
    for (std::size_t start = 0; start <= text.size();) {
        // A byte search is enough, because no byte of a longer UTF-8 character equals '\n'. The
        // newline itself belongs to no phrase.
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view paragraph = text.substr(start, end - start);
        if (hasMark(paragraph)) addPhrases(paragraph, start, phrases);
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return phrases;
}

PhraseText phraseText(std::string_view text) {
    PhraseText out;
    out.shown.reserve(text.size());
    out.source.reserve(text.size() + 1);
    // shownAt[i]: where byte i of the marked text lands in `shown`.
    std::vector<std::size_t> shownAt(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kPhraseMark)) {
            // Each byte of a mark maps to where the next kept byte will land, so a phrase that
            // ended after its mark now ends after its last shown character.
            for (std::size_t k = 0; k < kPhraseMark.size(); ++k) shownAt[i + k] = out.shown.size();
            i += kPhraseMark.size();
            continue;
        }
        shownAt[i] = out.shown.size();
        out.source.push_back(i);
        out.shown.push_back(text[i]);
        ++i;
    }
    shownAt[text.size()] = out.shown.size();
    out.source.push_back(text.size());
    for (const ByteRange& p : unbreakablePhrases(text)) {
        const ByteRange shown{shownAt[p.begin], shownAt[p.end]};
        // A zero-width mark at the start of a paragraph can form a phrase of its own, which is
        // empty once the mark is gone.
        if (shown.end > shown.begin) out.phrases.push_back(shown);
    }
    return out;
}

}  // namespace kelvorn

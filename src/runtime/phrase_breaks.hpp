// Where Japanese text may break into lines.
//
// Japanese puts no spaces between words, and a break between any two
// characters splits words ("しゅうか" / "く") or strands a word's last kana
// with its full stop. So a text marks its phrases: with spaces, or with
// zero-width spaces (U+200B) where no gap should show, and lines break only
// after a mark. A mark is no break where the next character may not begin a
// line (closing brackets and punctuation, small kana, the long vowel mark)
// or the one before it may not end one (opening brackets). A paragraph with
// no mark at all wraps wherever Unicode allows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn {

inline constexpr std::string_view kPhraseMark = "\u200B";

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The runs of UTF-8 `text` that must each stay on one line, in order; each
// marked phrase ends just after its mark. Empty when no paragraph has a mark.
std::vector<ByteRange> unbreakablePhrases(std::string_view text);

// A marked text as the layout sees it. Zero-width marks are taken out:
// Unicode always allows a break after one, even inside a phrase that must
// stay whole, so the phrases alone say where lines may break.
struct PhraseText {
    std::string shown;
    std::vector<ByteRange> phrases;  // in `shown`
    // For each byte of `shown`, and for its end, the byte of the marked text.
    std::vector<std::size_t> source;
};
PhraseText phraseText(std::string_view text);

}  // namespace kelvorn

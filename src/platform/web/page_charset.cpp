/*
 * Takes the charset label out of a Content-Type value and converts page bytes to UTF-8 with iconv.
 * Labels are put in lower case before they are compared, and some are swapped for a wider encoding
 * before iconv sees them. The conversion runs through a fixed buffer, chunk by chunk, and a
 * sequence iconv rejects costs one byte of input, not the rest of the page.
 */
#include "platform/web/page_charset.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <utility>

namespace kelvorn::platform {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Labels that pages use for a wider encoding than the one they name, as
// browsers read them; anything else goes to iconv by its own name.
std::string iconvName(const std::string& label) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kWider = {{
        {"shift_jis", "CP932"},
        {"shift-jis", "CP932"},
        {"sjis", "CP932"},
        {"x-sjis", "CP932"},
        {"windows-31j", "CP932"},
        {"iso-8859-1", "CP1252"},
        {"latin1", "CP1252"},
        {"us-ascii", "CP1252"},
    }};
    for (const auto& [name, wider] : kWider) {
        if (label == name) return std::string(wider);
    }
    return label;
}

}  // namespace

std::string charsetParameter(std::string_view contentType) {
    const std::string text = lower(contentType);
    for (std::size_t at = text.find("charset"); at != std::string::npos;
         at = text.find("charset", at + 1)) {
        std::size_t i = at + 7;
        while (i < text.size() && text[i] == ' ') ++i;
        // The word alone is not enough: without an equals sign after it, the search goes on to its
        // next occurrence.
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        const bool quoted = i < text.size() && (text[i] == '"' || text[i] == '\'');
        // Found while `i` is still on the opening quote, since that character is also the closing
        // one to look for. With no end found, the value runs to the end of the text.
        const std::size_t end = quoted ? text.find(text[i], i + 1) : text.find_first_of("; \t", i);
        if (quoted) ++i;
        return text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    return {};
}

bool isUtf8Charset(std::string_view charset) {
    const std::string label = lower(charset);
    return label.empty() || label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8";
}

std::string toUtf8(std::string_view bytes, std::string_view charset) {
    if (isUtf8Charset(charset)) return std::string(bytes);
    const iconv_t cd = iconv_open("UTF-8", iconvName(lower(charset)).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string out;
    // Two-byte Japanese characters mostly become three bytes in UTF-8, hence half as much again;
    // the string still grows if that falls short.
    out.reserve(bytes.size() * 3 / 2);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::array<char, 4096> buffer{};
    while (inLeft > 0) {
        char* to = buffer.data();
        std::size_t toLeft = buffer.size();
        const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        // iconv moves `in` and `to` past what it converted even when it then stops, so this output
        // is kept before the result is looked at.
        out.append(buffer.data(), buffer.size() - toLeft);
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // An invalid or cut-off sequence: one byte becomes the replacement character.
        out += "\xEF\xBF\xBD";
        // Stepping over the byte guarantees progress; otherwise iconv would stop at the same place
        // forever.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return out;
}

}  // namespace kelvorn::platform

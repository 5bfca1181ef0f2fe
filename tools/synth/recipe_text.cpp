/*
 * Turns recipe text into sections of key and value strings in one pass over its lines. New entries
 * go to the latest section and indented lines to the latest entry, so the back of each list is the
 * parser's only state. The first error stops the parse with its line number, and a result is
 * returned only when the whole text was accepted.
 */
#include "synth/recipe_text.hpp"

#include <fstream>
#include <sstream>

#include "synth/error.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool allOf(std::string_view s, bool (*pred)(char)) {
    for (const char c : s)
        if (!pred(c)) return false;
    // Empty text counts as a failure, which is how "[]" and "= 3" are refused.
    return !s.empty();
}

}  // namespace

RecipeText parseRecipeText(std::string_view text, const std::string& file) {
    RecipeText result{file, {}};
    int lineNo = 0;
    for (const std::string_view raw : splitLines(text)) {
        // Counted before anything is skipped, so blank and comment lines do not shift the numbers
        // in errors.
        ++lineNo;
        const std::string_view line = trim(raw);
        // Comes before the indentation test, so a blank or comment line inside a continued value
        // neither ends it nor joins it.
        if (line.empty() || line.front() == '#') continue;
        // Must look at `raw`, as trimming has removed the indent from `line`. Any indented line is
        // value text, even one that looks like a header or an entry.
        const bool continues = raw.front() == ' ' || raw.front() == '\t';
        if (continues) {
            if (result.sections.empty() || result.sections.back().entries.empty())
                failAt(file, lineNo, "indented line continues nothing");
            // "koto : D5 E5 |" followed by an indented "G5 A5 |" becomes "koto : D5 E5 | G5 A5 |".
            // The entry keeps the number of its first line.
            Entry& last = result.sections.back().entries.back();
            last.value += ' ';
            last.value += line;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') failAt(file, lineNo, "section header must end with ']'");
            // A lone "[" has already failed the check for ']', so the line has at least two
            // characters and the length cannot wrap below zero.
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            if (!allOf(name, isNameChar))
                failAt(file, lineNo,
                       "section name must be letters and digits: [" + std::string(name) + "]");
            for (const Section& s : result.sections)
                if (s.name == name)
                    failAt(file, lineNo,
                           "[" + std::string(name) + "] already given on line " +
                               std::to_string(s.line));
            result.sections.push_back(Section{std::string(name), lineNo, {}});
            continue;
        }
        // Later '=' signs stay in the value, which may also be empty. Repeated keys are all kept
        // in file order; whether they are allowed is for the reader of the section to decide.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) failAt(file, lineNo, "expected 'key = value'");
        if (result.sections.empty()) failAt(file, lineNo, "entry before the first [section]");
        const std::string_view key = trim(line.substr(0, eq));
        if (!allOf(key, isKeyChar))
            failAt(file, lineNo,
                   "key must be lower-case letters, digits or '_': '" + std::string(key) + "'");
        result.sections.back().entries.push_back(
            Entry{std::string(key), std::string(trim(line.substr(eq + 1))), lineNo});
    }
    return result;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SynthError(path + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kelvorn::synth

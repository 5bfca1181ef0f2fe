/*
 * Parses the sound catalogue into entries, stopping at the first line that breaks a rule. Blank
 * lines and comments are skipped, the remaining lines are checked word by word, and each is
 * compared with the entries already accepted. Names and files are therefore unique in the result,
 * which keeps the order of the text.
 */
#include "synth/catalogue.hpp"

#include "synth/error.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

// Compares explicit ASCII ranges, so the locale has no influence: "Main1Sound" passes, "main1" and
// "Main_1" do not.
bool isSoundName(std::string_view s) {
    if (s.empty() || s.front() < 'A' || s.front() > 'Z') return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Plain lower-case names keep the files portable across every file system
// the game ships on.
bool isWavFileName(std::string_view s) {
    constexpr std::string_view kExt = ".wav";
    // The size test also rejects a bare ".wav", which has no name before the extension.
    if (s.size() <= kExt.size() || s.substr(s.size() - kExt.size()) != kExt) return false;
    for (const char c : s.substr(0, s.size() - kExt.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

std::vector<CatalogueEntry> parseCatalogue(std::string_view text, const std::string& file) {
    std::vector<CatalogueEntry> entries;
    int lineNo = 0;
    for (const std::string_view raw : splitLines(text)) {
        // Counted before blank lines and comments are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto words = splitWords(line);
        // The code below indexes three words and so relies on failAt not returning. A remark after
        // the third word also breaks the count.
        if (words.size() != 3) failAt(file, lineNo, "expected 'name file once|loop'");
        if (!isSoundName(words[0]))
            failAt(file, lineNo,
                   "sound name must start upper-case and be letters and digits: " +
                       std::string(words[0]));
        if (!isWavFileName(words[1]))
            failAt(file, lineNo,
                   "file must be a lower-case name ending in .wav: " + std::string(words[1]));
        if (words[2] != "once" && words[2] != "loop")
            failAt(file, lineNo,
                   "play must be 'once' or 'loop', not '" + std::string(words[2]) + "'");
        // Each entry keeps its line number so that a duplicate can point back to the first use.
        // Sharing a file is refused even under a different sound name.
        for (const CatalogueEntry& e : entries) {
            if (e.name == words[0])
                failAt(file, lineNo, e.name + " already listed on line " + std::to_string(e.line));
            if (e.file == words[1])
                failAt(
                    file, lineNo,
                    e.file + " already used by " + e.name + " on line " + std::to_string(e.line));
        }
        // The words are views, so the entry takes its own string copies and does not depend on the
        // text afterwards.
        entries.push_back(CatalogueEntry{std::string(words[0]), std::string(words[1]),
                                         words[2] == "loop" ? Play::Loop : Play::Once, lineNo});
    }
    // A text of nothing but comments and blank lines is an error, reported at the last line
    // counted.
    if (entries.empty()) failAt(file, lineNo, "the catalogue lists no sounds");
    return entries;
}

}  // namespace kelvorn::synth

/*
 * Turns the text of a sound catalogue into a checked list of entries and hands each listed sound
 * to the audio layer. loadSounds reads the file and passes its text to parseSoundCatalogue, which
 * stops at the first bad line by throwing SoundError through failAt. The sound files are looked at
 * only after the whole text has parsed, so with a bad line `audio` receives nothing. Each entry
 * keeps its line number so that this second pass can still name the line at fault.
 */
#include "runtime/sound_catalogue.hpp"

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "runtime/debug_log.hpp"
#include "runtime/wav_file.hpp"

namespace kelvorn {

namespace {

bool isSoundName(std::string_view s) {
    if (s.empty() || s.front() < 'A' || s.front() > 'Z') return false;
    for (const char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Plain lower-case names: no folders, and the same file on every file system.
bool isWavFileName(std::string_view s) {
    constexpr std::string_view kExt = ".wav";
    // The name must be longer than the extension, so ".wav" alone is refused. A dot is not in the
    // set below, which also turns away "a.b.wav".
    if (s.size() <= kExt.size() || !s.ends_with(kExt)) return false;
    for (const char c : s.substr(0, s.size() - kExt.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

// The words are views into `line` and last no longer than its text. A carriage return separates
// words as a space does, so lines ending in CR LF parse the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

[[noreturn]] void failAt(const std::string& file, int line, const std::string& message) {
    throw SoundError(file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace

// Linear search for an exact, case-sensitive match; null when the name is not listed. The pointer
// leads into `entries` and may dangle once that vector changes.
const SoundEntry* SoundCatalogue::find(std::string_view name) const {
    for (const SoundEntry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

SoundCatalogue parseSoundCatalogue(std::string_view text, const std::string& fileName) {
    if (text.size() > SoundCatalogue::kMaxBytes) {
        throw SoundError(fileName + ": larger than " +
                         std::to_string(SoundCatalogue::kMaxBytes >> 10) + " KiB");
    }
    SoundCatalogue catalogue{fileName, {}};
    // The keys are views into `text`, which outlives both maps. The values are the lines of first
    // use, for the messages about duplicates.
    std::unordered_map<std::string_view, int> nameLines, fileLines;
    int lineNo = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // A last line without a newline ends at text.size(); `pos` then becomes size + 1, which
        // ends the loop.
        const std::size_t nl = std::min(text.find('\n', pos), text.size());
        const std::vector<std::string_view> w = words(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        // A # opens a comment only as the first character of the first word; after an entry it
        // counts as a fourth word and fails the line.
        if (w.empty() || w[0].front() == '#') continue;
        if (w.size() != 3) failAt(fileName, lineNo, "expected \"name file once|loop\"");
        if (!isSoundName(w[0])) {
            failAt(fileName, lineNo,
                   "sound name \"" + std::string(w[0]) +
                       "\" must start upper-case and be letters and digits");
        }
        if (!isWavFileName(w[1])) {
            failAt(fileName, lineNo,
                   "file \"" + std::string(w[1]) + "\" must be a lower-case name ending in .wav");
        }
        if (w[2] != "once" && w[2] != "loop")
            failAt(fileName, lineNo,
                   "play must be once or loop, not \"" + std::string(w[2]) + "\"");
        if (const auto [it, added] = nameLines.emplace(w[0], lineNo); !added) {
            failAt(fileName, lineNo,
                   std::string(w[0]) + " is already listed on line " + std::to_string(it->second));
        }
        if (const auto [it, added] = fileLines.emplace(w[1], lineNo); !added) {
            failAt(fileName, lineNo,
                   std::string(w[1]) + " is already used on line " + std::to_string(it->second));
        }
        // Tested before the entry is added, so 256 sounds pass and the 257th fails.
        if (catalogue.entries.size() == SoundCatalogue::kMaxEntries) {
            failAt(fileName, lineNo,
                   "more than " + std::to_string(SoundCatalogue::kMaxEntries) + " sounds");
        }
        catalogue.entries.push_back({std::string(w[0]), std::string(w[1]), w[2] == "loop", lineNo});
    }
    if (catalogue.entries.empty()) throw SoundError(fileName + ": lists no sounds");
    return catalogue;
}

SoundCatalogue loadSounds(platform::Audio& audio, const std::string& cataloguePath,
                          const std::string& soundRoot) {
    namespace fs = std::filesystem;
    const std::string fileName = fs::path(cataloguePath).filename().string();
    std::error_code ec;
    if (!fs::exists(cataloguePath, ec)) {
        debugLog("sounds: " + cataloguePath + " is missing; the game plays silently");
        return {fileName, {}};
    }
    const auto size = fs::file_size(cataloguePath, ec);
    std::ifstream in(cataloguePath, std::ios::binary);
    // `ec` is tested before `size` is used, because file_size returns no real size when it fails.
    if (ec || !in) throw SoundError(fileName + ": cannot be read");
    if (size > SoundCatalogue::kMaxBytes) {
        throw SoundError(fileName + ": larger than " +
                         std::to_string(SoundCatalogue::kMaxBytes >> 10) + " KiB");
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SoundCatalogue catalogue = parseSoundCatalogue(text, fileName);
    for (const SoundEntry& e : catalogue.entries) {
        const std::string relative = "sounds/" + e.file;
        const fs::path path = fs::path(soundRoot) / relative;
        const std::string where = fileName + ":" + std::to_string(e.line) + ": sound " + e.name;
        if (!fs::exists(path, ec)) {
            debugLog(where + ": " + path.string() + " is missing; it plays silently");
        } else {
            try {
                // Called only for its checks; the result is dropped. A damaged file throws after
                // the entries before it have already gone to `audio`.
                readWavInfo(path.string());
            } catch (const WavError& damage) {
                throw SoundError(where + ": " + e.file + ": " + damage.what());
            }
        }
        // Reached for missing files too, so every name in the catalogue is handed over.
        audio.load(e.name, relative);
    }
    return catalogue;
}

}  // namespace kelvorn

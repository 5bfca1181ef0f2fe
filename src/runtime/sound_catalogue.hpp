// The sound catalogue: which sounds the game has and the file of each, one
// line per sound (blank lines and lines starting with # aside):
//
//     NAME   FILE   once|loop
//
// NAME starts upper-case and is letters and digits; FILE is a lower-case
// name ending in .wav, in the sounds/ folder the build renders. Names and
// files are unique; at most kMaxEntries lines in at most kMaxBytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/sound.hpp"

namespace kelvorn {

struct SoundEntry {
    std::string name;
    std::string file;
    bool loops = false;
    int line = 0;
};

// A bad catalogue line or a damaged sound file: names the catalogue's file
// and line.
class SoundError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SoundCatalogue {
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::uintmax_t kMaxBytes = 64u << 10;

    std::string fileName;
    std::vector<SoundEntry> entries;

    const SoundEntry* find(std::string_view name) const;
};

// Throws SoundError.
SoundCatalogue parseSoundCatalogue(std::string_view text, const std::string& fileName);

// Reads the catalogue at `cataloguePath`, checks every file it lists in
// `soundRoot`/sounds/ (readWavInfo) and hands each to `audio`, whose paths
// are relative to `soundRoot`. A missing catalogue or a missing file only
// leaves sounds silent (the build may not render them); a bad line or a
// damaged file throws SoundError.
SoundCatalogue loadSounds(platform::Audio& audio, const std::string& cataloguePath,
                          const std::string& soundRoot);

}  // namespace kelvorn

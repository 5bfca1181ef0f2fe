// The check a sound file passes before the game plays it: an integer PCM
// RIFF/WAVE file, whole, in a format every mixer takes. Only the chunk
// headers are read, so the check costs the same for any length of sound.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace kelvorn {

struct WavInfo {
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 16;
    std::uint32_t dataBytes = 0;
    std::int64_t lengthMicros = 0;
};

// Why a file is no sound the game can play, e.g. "cut short: ...".
class WavError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr std::uintmax_t kMaxWavBytes = 32u << 20;

// Reads and checks the file's format. Throws WavError.
WavInfo readWavInfo(const std::string& path);
// The same for the `size` bytes of a file open in `in`.
WavInfo readWavInfo(std::istream& in, std::uintmax_t size);

}  // namespace kelvorn

/*
 * Turns the bytes of a WAV file into samples the tests can measure. probeWav checks the RIFF
 * header, then walks the chunks, and needs the format chunk before the data chunk to know how to
 * read the samples. The first fault it meets goes into `problem` and ends the walk. readBytes
 * supplies the bytes, and rms gives the level of a stretch of samples.
 */
#include "wav_probe.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace kelvorn::synth::test {
namespace {

// Little-endian, so it starts from the last byte: 44 AC 00 00 in hex gives 0xAC44, or 44100.
// `bytes` may be 4 at most.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

bool tagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return b.size() >= at + 4 &&
           std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

WavProbe probeWav(const std::vector<std::uint8_t>& b) {
    WavProbe p;
    if (b.size() < 44 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE")) {
        p.problem = "not a RIFF/WAVE file";
        return p;
    }
    // The RIFF size leaves out the 8 bytes of its own tag and size field.
    if (le(b, 4, 4) + 8 != b.size()) {
        p.problem = "RIFF size does not match the file size";
        return p;
    }
    // Walk the chunks rather than assuming the 44-byte layout.
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            p.problem = "a chunk runs past the end of the file";
            return p;
        }
        if (tagAt(b, at, "fmt ")) {
            if (le(b, at + 8, 2) != 1) {
                p.problem = "not integer PCM";
                return p;
            }
            p.channels = static_cast<int>(le(b, at + 10, 2));
            p.sampleRate = static_cast<int>(le(b, at + 12, 4));
            p.bitsPerSample = static_cast<int>(le(b, at + 22, 2));
            const std::uint32_t blockAlign = le(b, at + 20, 2);
            const std::uint32_t byteRate = le(b, at + 16, 4);
            // For 16-bit mono at 44100 Hz, the block align must be 1 * 16 / 8 = 2 and the byte
            // rate 88200.
            if (blockAlign != static_cast<std::uint32_t>(p.channels * p.bitsPerSample / 8) ||
                byteRate != blockAlign * static_cast<std::uint32_t>(p.sampleRate)) {
                p.problem = "block align or byte rate inconsistent";
                return p;
            }
            haveFormat = true;
        } else if (tagAt(b, at, "data")) {
            if (!haveFormat || p.bitsPerSample != 16 || p.channels != 1) {
                p.problem = "data before a 16-bit mono format chunk";
                return p;
            }
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                // The cast restores the sign: 0xFFFF becomes -1. Dividing by 32768 maps the lowest
                // value to exactly -1 and the highest to just under 1.
                const auto raw = static_cast<std::int16_t>(le(b, at + 8 + i, 2));
                p.samples.push_back(raw / 32768.0);
            }
        }
        // Chunks start on even offsets, so one of 5 bytes is followed by a padding byte and the
        // walk moves on 14.
        at += 8 + size + (size % 2);
    }
    if (!haveFormat) p.problem = "no format chunk";
    return p;
}

// A file that cannot be opened comes back empty.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double rms(const std::vector<double>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
        sum += samples[i] * samples[i];
    // Divides by `count` even where the samples end sooner, so the part past the end weighs as
    // silence.
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

}  // namespace kelvorn::synth::test

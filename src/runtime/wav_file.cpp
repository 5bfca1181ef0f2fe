/*
 * Decides from a sound file's headers whether it is playable, and returns its format and length.
 * The path overload opens the file and passes the stream and its size on to the other, which
 * checks the RIFF header against that size and then walks the chunks to the end. The format chunk
 * must come before the data chunk, because the data is checked against it. Any failed check throws
 * WavError.
 */
#include "runtime/wav_file.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace kelvorn {

namespace {

constexpr int kMaxChunks = 64;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;

// Puts the bytes together by hand, low byte first, so the result is the same on any host and `p`
// needs no alignment.
std::uint32_t le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t le32(const unsigned char* p) {
    return le16(p) | (le16(p + 2) << 16);
}

// A chunk id as text for a message; bytes that are not printable as \xNN.
std::string chunkName(const unsigned char* id) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (id[i] >= 0x20 && id[i] < 0x7f) {
            out += static_cast<char>(id[i]);
        } else {
            out += "\\x";
            out += kHex[id[i] >> 4];
            out += kHex[id[i] & 15];
        }
    }
    return out;
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t blockAlign = 0;
};

// Needs 16 readable bytes at `f`. The accepted combinations leave blockAlign at 1, 2 or 4, so the
// caller can divide by it.
Format readFormat(const unsigned char* f) {
    if (le16(f) != 1) throw WavError("not integer PCM (format " + std::to_string(le16(f)) + ")");
    Format format;
    format.channels = static_cast<int>(le16(f + 2));
    format.sampleRate = static_cast<int>(le32(f + 4));
    const std::uint32_t byteRate = le32(f + 8);
    format.blockAlign = le16(f + 12);
    format.bitsPerSample = static_cast<int>(le16(f + 14));
    if (format.channels != 1 && format.channels != 2)
        throw WavError(std::to_string(format.channels) + " channels (1 or 2 play)");
    // Tested on the unsigned value, as a huge rate could turn negative in the int field.
    if (le32(f + 4) < kMinRate || le32(f + 4) > kMaxRate)
        throw WavError(std::to_string(le32(f + 4)) + " samples a second (8000 to 48000 play)");
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        throw WavError(std::to_string(format.bitsPerSample) + "-bit samples (8 or 16 play)");
    // Stereo at 16 bits makes 4 bytes a frame, so 22050 samples a second must declare 88200 bytes
    // a second.
    const auto frameBytes = static_cast<std::uint32_t>(format.channels * format.bitsPerSample / 8);
    if (format.blockAlign != frameBytes ||
        byteRate != static_cast<std::uint32_t>(format.sampleRate) * frameBytes) {
        throw WavError("the format chunk contradicts itself");
    }
    return format;
}

}  // namespace

WavInfo readWavInfo(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) throw WavError("cannot be read");
    return readWavInfo(in, size);
}

WavInfo readWavInfo(std::istream& in, std::uintmax_t size) {
    if (size > kMaxWavBytes) throw WavError("larger than 32 MiB");
    unsigned char riff[12];
    if (size < 12 || !in.read(reinterpret_cast<char*>(riff), 12) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        throw WavError("not a RIFF WAVE file");
    }
    // The RIFF size leaves out the first 8 bytes: a file of 1044 bytes declares 1036. The sum is
    // 64 bits wide so that a size near the 32-bit limit cannot wrap.
    const std::uintmax_t declared = std::uintmax_t{le32(riff + 4)} + 8;
    if (declared != size) {
        throw WavError(declared > size
                           ? "cut short: " + std::to_string(size) + " of " +
                                 std::to_string(declared) + " bytes"
                           : std::to_string(size - declared) + " bytes after the end of its data");
    }
    std::optional<Format> format;
    std::optional<WavInfo> info;
    std::uintmax_t at = 12;
    for (int chunks = 0; at < size; ++chunks) {
        // Bounds the walk for a file full of tiny chunks; the 65th chunk throws.
        if (chunks == kMaxChunks) throw WavError("more than 64 chunks");
        unsigned char head[8];
        if (size - at < 8 || !in.seekg(static_cast<std::streamoff>(at)) ||
            !in.read(reinterpret_cast<char*>(head), 8)) {
            throw WavError("cut short in a chunk header");
        }
        const std::uint32_t bytes = le32(head + 4);
        const std::uintmax_t body = at + 8;
        // The header check above guarantees body <= size, so this subtraction cannot wrap.
        if (bytes > size - body)
            throw WavError("chunk \"" + chunkName(head) + "\" runs past the end of the file");
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char f[16];
            if (format) throw WavError("two format chunks");
            // A longer format chunk is accepted; what follows its first 16 bytes is skipped with
            // the rest of the body.
            if (bytes < 16 || !in.read(reinterpret_cast<char*>(f), 16))
                throw WavError("a format chunk of " + std::to_string(bytes) + " bytes");
            format = readFormat(f);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!format) throw WavError("samples before the format chunk");
            if (info) throw WavError("two data chunks");
            if (bytes == 0) throw WavError("no samples");
            if (bytes % format->blockAlign != 0) throw WavError("the samples end mid-frame");
            const auto byteRate =
                static_cast<std::int64_t>(format->sampleRate) * format->blockAlign;
            // At 88200 bytes a second, 44100 bytes last 500000 microseconds. The product needs 64
            // bits.
            info = WavInfo{format->channels, format->sampleRate, format->bitsPerSample, bytes,
                           static_cast<std::int64_t>(bytes) * 1'000'000 / byteRate};
        }
        // Chunks start at even offsets: a body of 5 bytes at 44 puts the next header at 50. If the
        // last chunk lacks its pad byte, `at` ends one past `size` and the loop still stops.
        at = body + bytes + (bytes & 1);
    }
    if (!format) throw WavError("no format chunk");
    if (!info) throw WavError("no data chunk");
    return *info;
}

}  // namespace kelvorn

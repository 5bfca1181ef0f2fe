/*
 * Builds a WAV file in memory by appending through one ByteWriter; nothing is patched afterwards,
 * so sizes are computed first and the call order is the file layout.
 */
#include "synth/wav.hpp"

#include <string_view>

namespace kelvorn::synth {
namespace {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void tag(std::string_view fourCc) {
        for (const char c : fourCc) out_.push_back(static_cast<std::uint8_t>(c));
    }
    void u16(std::uint32_t v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    // Low half first, whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }

  private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& pcm, int sampleRate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * kBytesPerSample);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    ByteWriter w(bytes);
    w.tag("RIFF");
    // Counts everything after this field, so the 44-byte header less 8: two samples give 40.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1);  // integer PCM
    w.u16(kChannels);
    w.u32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz gives 88200.
    w.u32(static_cast<std::uint32_t>(sampleRate) * kChannels * kBytesPerSample);
    w.u16(kChannels * kBytesPerSample);
    w.u16(16);
    w.tag("data");
    w.u32(dataBytes);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (const std::int16_t s : pcm) w.u16(static_cast<std::uint16_t>(s));
    return bytes;
}

}  // namespace kelvorn::synth

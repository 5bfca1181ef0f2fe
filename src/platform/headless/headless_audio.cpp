/*
 * Keeps sounds as bookkeeping only: load() measures a WAV file, play() turns that length into an
 * end time on the virtual clock, and update() removes the channels whose time has come and runs
 * their end notices. A sound counts as playing exactly as long as its channel is in the map.
 * Nothing ends by itself, so update() has to run after the clock moves. Log entries gather until
 * takeLog() hands them over.
 */
#include "platform/headless/headless_audio.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

namespace {

// Sounds whose length is unknown still end, so end notices are never lost.
constexpr std::int64_t kUnknownLengthMicros = 1'000'000;

// Builds a little-endian value whatever the host's byte order: 10 B1 02 00 gives 0x0002B110, or
// 176400. The top byte is widened first because 128 or more shifted by 24 does not fit a signed
// int.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::optional<std::int64_t> wavLengthMicros(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = le32(fmt + 8);
            // Skips what is left of the chunk, plus the pad byte that follows an odd size: 18
            // skips 2 bytes, and 17 also skips 2 (one left, one pad).
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The rate has to come before the data; this also keeps the division below from
            // dividing by zero.
            if (byteRate == 0) return std::nullopt;
            // Widened to 64 bits before multiplying: 352800 bytes at 176400 bytes per second give
            // 2000000. The size comes from the chunk header; the samples are not read.
            return static_cast<std::int64_t>(size) * 1'000'000 / byteRate;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

HeadlessAudio::HeadlessAudio(const VirtualClock& clock, std::string assetRoot)
    : clock_(clock), assetRoot_(std::move(assetRoot)) {}

bool HeadlessAudio::load(const std::string& soundName, const std::string& assetPath) {
    const auto length = wavLengthMicros((std::filesystem::path(assetRoot_) / assetPath).string());
    // A failed load still registers the sound, so play() works and its end notice comes.
    lengthMicros_[soundName] = length.value_or(kUnknownLengthMicros);
    if (!length) debugLog("sound " + soundName + ": " + assetPath + " is not a readable WAV file");
    return length.has_value();
}

platform::ChannelId HeadlessAudio::play(const std::string& soundName, int repeats, double factor,
                                        const std::string& level, std::function<void()> onEnd) {
    const auto known = lengthMicros_.find(soundName);
    const std::int64_t length = known != lengthMicros_.end() ? known->second : kUnknownLengthMicros;
    const int times = std::max(repeats, 1);
    // The end is fixed here, and setFactor() does not move it. A length of 1500000 with 3 repeats
    // ends 4500000 from now; 0 or negative repeats count as one.
    Channel channel{soundName, level, factor, clock_.micros() + length * times, std::move(onEnd)};
    record("play", channel, times);
    const platform::ChannelId id = nextId_++;
    channels_.emplace(id, std::move(channel));
    return id;
}

void HeadlessAudio::setFactor(platform::ChannelId id, double factor) {
    const auto it = channels_.find(id);
    if (it == channels_.end() || it->second.factor == factor) return;
    it->second.factor = factor;
    record("factor", it->second, 0);
}

void HeadlessAudio::stop(platform::ChannelId id) {
    const auto it = channels_.find(id);
    if (it == channels_.end()) return;
    // Logged before the erase, which drops onEnd uncalled.
    record("stop", it->second, 0);
    channels_.erase(it);
}

bool HeadlessAudio::isPlaying(platform::ChannelId id) const {
    return channels_.count(id) != 0;
}

void HeadlessAudio::update() {
    const std::int64_t now = clock_.micros();
    // End notices may play or stop sounds, so collect first, then notify.
    ended_.clear();
    for (auto& [id, channel] : channels_) {
        if (channel.endMicros <= now) ended_.push_back(id);
    }
    for (const platform::ChannelId id : ended_) {
        const auto it = channels_.find(id);
        // An earlier notice in this round may have stopped this sound.
        if (it == channels_.end()) continue;
        // Taken out of the map before its notice runs, so isPlaying() is already false there and
        // the callback does not depend on the map entry.
        Channel channel = std::move(it->second);
        channels_.erase(it);
        record("end", channel, 0);
        if (channel.onEnd) channel.onEnd();
    }
}

void HeadlessAudio::record(const std::string& event, const Channel& channel, int repeats) {
    if (log_.size() >= kMaxKeptEntries) log_.pop_front();
    log_.push_back({event, channel.sound, channel.level, channel.factor, repeats, clock_.micros()});
}

std::vector<SoundLogEntry> HeadlessAudio::takeLog() {
    std::vector<SoundLogEntry> out(std::make_move_iterator(log_.begin()),
                                   std::make_move_iterator(log_.end()));
    log_.clear();
    return out;
}

}  // namespace kelvorn::headless

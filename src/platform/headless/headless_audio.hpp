// Audio that plays nothing and logs everything: each play, stop, end and
// volume change, with the sound, level, factor and repeats. Sounds end on the
// virtual clock after their real length (read from the WAV file) times repeats.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/virtual_clock.hpp"
#include "runtime/platform/sound.hpp"

namespace kelvorn::headless {

struct SoundLogEntry {
    std::string event;  // "play", "stop", "end", "factor"
    std::string sound;
    std::string level;
    double factor = 1;
    int repeats = 1;
    std::int64_t atMicros = 0;
};

class HeadlessAudio final : public platform::Audio {
  public:
    HeadlessAudio(const VirtualClock& clock, std::string assetRoot);

    bool load(const std::string& soundName, const std::string& assetPath) override;
    platform::ChannelId play(const std::string& soundName, int repeats, double factor,
                             const std::string& level, std::function<void()> onEnd) override;
    void setFactor(platform::ChannelId channel, double factor) override;
    void stop(platform::ChannelId channel) override;
    bool isPlaying(platform::ChannelId channel) const override;
    void setAmbientMode(bool ambient) override { ambient_ = ambient; }
    bool ambientMode() const { return ambient_; }

    // A run whose log nobody takes (a soak) keeps only the latest entries.
    static constexpr std::size_t kMaxKeptEntries = 10000;

    // Ends the sounds whose time is up; their notices run now.
    void update();
    std::vector<SoundLogEntry> takeLog();

  private:
    struct Channel {
        std::string sound;
        std::string level;
        double factor = 1;
        std::int64_t endMicros = 0;
        std::function<void()> onEnd;
    };
    void record(const std::string& event, const Channel& channel, int repeats);

    const VirtualClock& clock_;
    std::string assetRoot_;
    std::map<std::string, std::int64_t> lengthMicros_;
    std::map<platform::ChannelId, Channel> channels_;
    platform::ChannelId nextId_ = 1;
    std::deque<SoundLogEntry> log_;
    std::vector<platform::ChannelId> ended_;
    bool ambient_ = false;
};

// The length of a PCM WAV file in microseconds; nothing if it is not one.
std::optional<std::int64_t> wavLengthMicros(const std::string& path);

}  // namespace kelvorn::headless

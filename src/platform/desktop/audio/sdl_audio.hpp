// Sound playback on SDL2_mixer.
//
// Every play gets a mixer channel of its own. Factors up to 1 use the
// mixer's channel volume; above 1 the channel runs a gain effect that
// saturates (see clipping_gain.hpp). The mixer reports a finished channel on
// its audio thread; that report only marks the channel, and the end notice
// runs on the game thread from pump(), which the main loop calls between
// frames.
//
// Without a sound device the same calls work silently: plays get ids and
// end after the sound's length times its repeats, measured on the steady
// clock, and the debug log says once that nothing is heard.
//
// The mixer is process-wide, so only one SdlAudio may exist at a time; a
// second one runs silently.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/audio/mixer_device.hpp"
#include "runtime/platform/sound.hpp"

struct Mix_Chunk;

namespace kelvorn::desktop {

class SdlAudio final : public platform::Audio {
  public:
    // `assetRoot` is the folder that load()'s paths are relative to (the
    // generated assets, which hold sounds/).
    explicit SdlAudio(std::string assetRoot);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool load(const std::string& soundName, const std::string& assetPath) override;
    platform::ChannelId play(const std::string& soundName, int repeats, double factor,
                             const std::string& level, std::function<void()> onEnd) override;
    void setFactor(platform::ChannelId channel, double factor) override;
    void stop(platform::ChannelId channel) override;
    // True from play() until the end notice has run or stop() was called.
    bool isPlaying(platform::ChannelId channel) const override;
    // iOS only; the desktop mixes with other programs anyway.
    void setAmbientMode(bool ambient) override;

    // Runs the end notices of the sounds that finished since the last call,
    // in the order they finished. Main loop only, between frames.
    void pump();

    bool audible() const { return device_.audible(); }

  private:
    using Clock = std::chrono::steady_clock;
    // Channels mixed at once; the game rarely has more than a few.
    static constexpr int kChannels = 32;

    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Sound {
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // null when it plays silently
        Clock::duration length{};
    };
    // One mixer channel, shared with the audio thread: the game thread
    // writes `playing` before it starts the channel; the finish callback
    // copies it to `endedId` and stamps `endedOrder`.
    struct Slot {
        std::atomic<platform::ChannelId> playing{platform::kNoChannel};
        std::atomic<platform::ChannelId> endedId{platform::kNoChannel};
        std::atomic<std::uint64_t> endedOrder{0};
        std::atomic<float> gain{1.0f};
    };
    struct Play {
        int slot = -1;  // -1: plays silently and ends at `silentEnd`
        Clock::time_point silentEnd{};
        bool gainEffect = false;
        std::function<void()> onEnd;
    };

    static void onChannelFinished(int channel);
    static void gainEffect(int channel, void* stream, int bytes, void* slot);
    void startOnMixer(const Sound& sound, int repeats, double factor, platform::ChannelId id,
                      Play& play);
    void applyFactor(Play& play, double factor);
    int freeSlot() const;
    Clock::duration lengthOf(const std::string& soundName) const;
    void logOnce(bool& said, const std::string& line);
    void logAlsaMessages();

    static std::atomic<SdlAudio*> active_;
    static std::atomic<std::uint64_t> endOrder_;

    MixerDevice device_;
    bool mixing_ = false;  // the device is open and this object owns the mixer
    const std::string assetRoot_;
    std::array<Slot, kChannels> slots_;
    std::map<std::string, Sound> sounds_;
    std::map<platform::ChannelId, Play> plays_;
    platform::ChannelId nextId_ = 1;
    bool saidSilent_ = false;
    bool saidAmbient_ = false;
    bool saidBusy_ = false;
};

}  // namespace kelvorn::desktop

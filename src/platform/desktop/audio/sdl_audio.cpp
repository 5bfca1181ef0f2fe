#include "platform/desktop/audio/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/desktop/audio/alsa_messages.hpp"
#include "platform/desktop/audio/clipping_gain.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

// A sound whose length is unknown (missing or unreadable file) still ends,
// so the game never waits for a notice that cannot come.
constexpr std::chrono::seconds kUnknownLength{1};

int volumeFor(double factor) {
    if (!(factor > 0)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(factor, 1.0) * MIX_MAX_VOLUME));
}

float gainFor(double factor) {
    return factor > 1 ? static_cast<float>(std::min(factor, double{kMaxGain})) : 1.0f;
}

std::chrono::steady_clock::duration pcmLength(std::uint64_t bytes, int frequency, int channels,
                                              int bytesPerSample) {
    const std::uint64_t perSecond = static_cast<std::uint64_t>(frequency) *
                                    static_cast<std::uint64_t>(channels) *
                                    static_cast<std::uint64_t>(bytesPerSample);
    if (perSecond == 0) return kUnknownLength;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::microseconds(bytes * 1'000'000 / perSecond));
}

}  // namespace

std::atomic<SdlAudio*> SdlAudio::active_{nullptr};
std::atomic<std::uint64_t> SdlAudio::endOrder_{0};

void SdlAudio::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

SdlAudio::SdlAudio(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {
    SdlAudio* none = nullptr;
    if (device_.open() && active_.compare_exchange_strong(none, this)) {
        mixing_ = true;
        Mix_AllocateChannels(kChannels);
        Mix_ChannelFinished(&SdlAudio::onChannelFinished);
    }
    logAlsaMessages();
    if (!device_.audible()) {
        logOnce(saidSilent_, "audio: sounds play silently (" + device_.silenceReason() + ")");
    } else if (!mixing_) {
        logOnce(saidSilent_, "audio: sounds play silently (the mixer is in use)");
    }
}

SdlAudio::~SdlAudio() {
    if (!mixing_) return;
    // No finish reports from here on, then nothing left playing that could
    // still run an effect on our slots.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    sounds_.clear();
    active_.store(nullptr);
}

bool SdlAudio::load(const std::string& soundName, const std::string& assetPath) {
    const std::string path = (std::filesystem::path(assetRoot_) / assetPath).string();
    Sound sound;
    if (mixing_) {
        // The mixer converts the file to the device's format once, here.
        sound.chunk.reset(Mix_LoadWAV(path.c_str()));
        if (sound.chunk) {
            sound.length = pcmLength(sound.chunk->alen, device_.frequency(), device_.channels(), 2);
        }
    } else {
        // Silent: only the length matters, read from the file's own format.
        SDL_AudioSpec wav{};
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes) != nullptr) {
            sound.length =
                pcmLength(bytes, wav.freq, wav.channels, SDL_AUDIO_BITSIZE(wav.format) / 8);
            SDL_FreeWAV(buffer);
        }
    }
    const bool usable = sound.chunk != nullptr || sound.length != Clock::duration{};
    if (!usable) {
        sound.length = kUnknownLength;
        debugLog("sound " + soundName + ": " + assetPath + " is not a readable WAV file (" +
                 SDL_GetError() + ")");
    }
    sounds_.insert_or_assign(soundName, std::move(sound));
    return usable;
}

platform::ChannelId SdlAudio::play(const std::string& soundName, int repeats, double factor,
                                   const std::string& /*level*/, std::function<void()> onEnd) {
    const int times = std::max(repeats, 1);
    const platform::ChannelId id = nextId_++;
    Play play;
    play.onEnd = std::move(onEnd);
    const auto sound = sounds_.find(soundName);
    if (mixing_ && sound != sounds_.end() && sound->second.chunk) {
        startOnMixer(sound->second, times, factor, id, play);
    }
    if (play.slot < 0) play.silentEnd = Clock::now() + lengthOf(soundName) * times;
    plays_.emplace(id, std::move(play));
    return id;
}

void SdlAudio::startOnMixer(const Sound& sound, int repeats, double factor, platform::ChannelId id,
                            Play& play) {
    const int slot = freeSlot();
    if (slot < 0) {
        logOnce(saidBusy_, "audio: all " + std::to_string(kChannels) +
                               " channels are busy; further sounds play silently");
        return;
    }
    Slot& s = slots_[slot];
    // Effects of an earlier play that never started would otherwise pile up.
    Mix_UnregisterAllEffects(slot);
    s.playing.store(id);
    play.slot = slot;
    applyFactor(play, factor);
    if (Mix_PlayChannel(slot, sound.chunk.get(), repeats - 1) != slot) {
        debugLog(std::string("audio: a sound did not start: ") + Mix_GetError());
        s.playing.store(platform::kNoChannel);
        play.slot = -1;
        play.gainEffect = false;
    }
}

void SdlAudio::applyFactor(Play& play, double factor) {
    Slot& s = slots_[play.slot];
    s.gain.store(gainFor(factor));
    Mix_Volume(play.slot, volumeFor(factor));
    // The mixer copies a channel's samples for its effects only when it has
    // some, so quiet channels stay on the cheap path until they need gain.
    if (factor > 1 && !play.gainEffect) {
        play.gainEffect = Mix_RegisterEffect(play.slot, &SdlAudio::gainEffect, nullptr, &s) != 0;
    }
}

void SdlAudio::setFactor(platform::ChannelId channel, double factor) {
    const auto it = plays_.find(channel);
    if (it == plays_.end() || it->second.slot < 0) return;
    applyFactor(it->second, factor);
}

void SdlAudio::stop(platform::ChannelId channel) {
    const auto it = plays_.find(channel);
    if (it == plays_.end()) return;
    if (const int slot = it->second.slot; slot >= 0) {
        // Halting reports the channel as finished from inside this call;
        // the report is dropped here, with any natural end not yet pumped.
        Mix_HaltChannel(slot);
        slots_[slot].endedOrder.store(0);
        slots_[slot].endedId.store(platform::kNoChannel);
        slots_[slot].playing.store(platform::kNoChannel);
    }
    plays_.erase(it);
}

bool SdlAudio::isPlaying(platform::ChannelId channel) const {
    return plays_.count(channel) != 0;
}

void SdlAudio::setAmbientMode(bool /*ambient*/) {
    logOnce(saidAmbient_, "audio: the ambient mode has no effect on the desktop");
}

void SdlAudio::pump() {
    logAlsaMessages();
    struct Ended {
        std::uint64_t order;  // the mixer's finish order; silent plays come last
        Clock::time_point silentEnd;
        platform::ChannelId id;
    };
    std::vector<Ended> ended;
    for (int slot = 0; slot < kChannels; ++slot) {
        Slot& s = slots_[slot];
        const std::uint64_t order = s.endedOrder.exchange(0);
        if (order == 0) continue;
        const platform::ChannelId id = s.endedId.load();
        const auto it = plays_.find(id);
        if (it == plays_.end() || it->second.slot != slot) continue;
        s.playing.store(platform::kNoChannel);
        ended.push_back({order, {}, id});
    }
    // Silent plays end on the steady clock; they follow the mixer's reports
    // of this round, in the order of their ends even when a late pump finds
    // several due at once.
    const Clock::time_point now = Clock::now();
    for (const auto& [id, play] : plays_) {
        if (play.slot < 0 && play.silentEnd <= now)
            ended.push_back({UINT64_MAX, play.silentEnd, id});
    }
    std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.silentEnd != b.silentEnd) return a.silentEnd < b.silentEnd;
        return a.id < b.id;
    });
    // An end notice may play or stop sounds, so take each play out before
    // its notice runs, and skip those a notice has stopped meanwhile.
    for (const Ended& e : ended) {
        const auto it = plays_.find(e.id);
        if (it == plays_.end()) continue;
        std::function<void()> onEnd = std::move(it->second.onEnd);
        plays_.erase(it);
        if (onEnd) onEnd();
    }
}

void SdlAudio::onChannelFinished(int channel) {
    // Runs on the audio thread, or inside Mix_HaltChannel on the game thread.
    SdlAudio* self = active_.load();
    if (self == nullptr || channel < 0 || channel >= kChannels) return;
    Slot& s = self->slots_[channel];
    s.endedId.store(s.playing.load());
    s.endedOrder.store(endOrder_.fetch_add(1) + 1);
}

void SdlAudio::gainEffect(int /*channel*/, void* stream, int bytes, void* slot) {
    // Audio thread. The device format is signed 16-bit (see MixerDevice).
    const float gain = static_cast<const Slot*>(slot)->gain.load(std::memory_order_relaxed);
    if (gain == 1.0f) return;
    applyClippingGain(std::span(static_cast<std::int16_t*>(stream),
                                static_cast<std::size_t>(bytes) / sizeof(std::int16_t)),
                      gain);
}

int SdlAudio::freeSlot() const {
    for (int slot = 0; slot < kChannels; ++slot) {
        if (slots_[slot].playing.load() == platform::kNoChannel) return slot;
    }
    return -1;
}

SdlAudio::Clock::duration SdlAudio::lengthOf(const std::string& soundName) const {
    const auto it = sounds_.find(soundName);
    return it != sounds_.end() ? it->second.length : kUnknownLength;
}

void SdlAudio::logAlsaMessages() {
    for (const std::string& line : takeAlsaMessages()) debugLog("audio: " + line);
}

void SdlAudio::logOnce(bool& said, const std::string& line) {
    if (said) return;
    said = true;
    debugLog(line);
}

}  // namespace kelvorn::desktop

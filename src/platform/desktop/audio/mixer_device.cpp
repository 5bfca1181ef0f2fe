#include "platform/desktop/audio/mixer_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string_view>

#include "platform/desktop/audio/alsa_messages.hpp"

namespace kelvorn::desktop {

MixerDevice::MixerDevice() {
    // SDL would otherwise install SIGINT and SIGTERM handlers of its own and
    // swallow Ctrl+C; the GLib main loop owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "kelvorn");
    catchAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silenceReason_ = std::string("SDL audio did not start: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    // The sample format stays signed 16-bit, so the gain effect always knows
    // what it is scaling; rate and channel count may follow the device.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        silenceReason_ = std::string("no sound device could be opened: ") + Mix_GetError();
        return;
    }
    open_ = true;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view name = driver ? driver : "";
    // These drivers mix on schedule but write nowhere a person hears.
    if (name == "dummy" || name == "disk") {
        silenceReason_ = "the " + std::string(name) + " audio driver has no sound device";
    } else {
        audible_ = true;
    }
}

MixerDevice::~MixerDevice() {
    if (open_) Mix_CloseAudio();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace kelvorn::desktop

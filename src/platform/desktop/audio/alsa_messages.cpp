/*
 * Formats each complaint from libasound into one line and holds it in a process-wide queue until
 * takeAlsaMessages() empties it. One mutex guards the queue, because the handler can run on
 * another thread than the taker.
 */
#include "platform/desktop/audio/alsa_messages.hpp"

#include <alsa/asoundlib.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kelvorn::desktop {

namespace {

// A device that fails in a loop must not fill the memory.
constexpr std::size_t kMaxQueued = 200;

struct Queue {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Built on first use, so a message finds a ready queue whichever thread comes first.
Queue& queue() {
    static Queue q;
    return q;
}

// The same text ALSA's default handler prints.
void onAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt,
                   ...) {
    // A longer text is cut to 511 characters and the closing null.
    std::array<char, 512> text{};
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    std::string message = std::string("ALSA lib ") + file + ":" + std::to_string(line) + ":(" +
                          function + ") " + text.data();
    if (err != 0) message += std::string(": ") + snd_strerror(err);
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    // When the queue is full the newest line is dropped, so the first complaints survive.
    if (q.lines.size() < kMaxQueued) q.lines.push_back(std::move(message));
}

}  // namespace

void catchAlsaMessages() {
    snd_lib_error_set_handler(&onAlsaMessage);
}

std::vector<std::string> takeAlsaMessages() {
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    std::vector<std::string> taken;
    taken.swap(q.lines);
    return taken;
}

}  // namespace kelvorn::desktop

// libasound prints its complaints (no sound card, an unknown device) to
// standard error, at every start of a machine without sound. They belong in
// the debug log instead. ALSA may also report from SDL's audio thread, so
// the handler only queues a line; the game thread moves the lines to the
// log.
#pragma once

#include <string>
#include <vector>

namespace kelvorn::desktop {

// Sends ALSA's messages to the queue from now on, for the whole process.
void catchAlsaMessages();
// The queued lines, oldest first; clears the queue.
std::vector<std::string> takeAlsaMessages();

}  // namespace kelvorn::desktop

// Hands an address to the desktop's default handler for its scheme through
// GIO (the same path the file manager uses): no shell is involved, so the
// address is never parsed as a command line.
#pragma once

#include <string>

namespace kelvorn::desktop {

// True when a handler accepted the address; failures go to the debug log.
bool launchWithGio(const std::string& address);

}  // namespace kelvorn::desktop

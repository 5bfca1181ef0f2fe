// Without a session bus (a bare X server, a container, a login over ssh)
// GTK warns at every start that it cannot reach one. The game needs no
// bus, so that warning goes to the debug log; every other GLib message is
// written by GLib's own writer as before.
#pragma once

namespace kelvorn::desktop {

// Installs the process's GLib log writer: once, in main(), before GTK starts.
void keepSessionBusWarningsInTheDebugLog();

}  // namespace kelvorn::desktop

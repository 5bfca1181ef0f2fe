// WebKit's sandbox hands the session bus to its web process through a
// proxy that binds the bus's socket; when the address names a socket that
// does not exist (a bus that has gone, an address copied from another
// login), the proxy cannot start and WebKit ends the whole program. The
// game needs no bus, so such an address is dropped before GTK starts.
#pragma once

#include <string_view>

namespace kelvorn::desktop {

// True when every entry of the address is unix:path= with no file at its
// path. Entries of other kinds (abstract sockets, tcp) cannot be checked
// as files, so an address holding one is kept.
bool namesOnlyMissingSockets(std::string_view address);

// Unsets DBUS_SESSION_BUS_ADDRESS when it names only missing sockets, with
// a line in the debug log. Once, in main(), before GTK starts.
void forgetAnUnreachableSessionBus();

}  // namespace kelvorn::desktop

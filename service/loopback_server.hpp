// The HTTP server of one listener: the library's request handling, with
// the connections served by our own loop so that a request's head has a
// budget of time and bytes and each client a bounded share of the workers.
#pragma once

#include <httplib.h>

#include <string>

#include "service/client_slots.hpp"
#include "service/request_stream.hpp"

namespace kelvorn::service {

struct ConnectionLimits {
    RequestBudget request;
    // Connections one client address may hold open at once; 0 leaves the
    // choice to the service (see ServiceOptions).
    int perClient = 0;
};

class LoopbackServer : public httplib::Server {
  public:
    explicit LoopbackServer(ConnectionLimits limits);

    // Binds `host`:`port` (0 picks a free port) and returns the port bound.
    // Throws std::runtime_error, naming the listener `name`.
    int bindListener(const std::string& host, int port, const char* name);

  protected:
    // Serves one accepted connection to its end and closes it.
    bool process_and_close_socket(socket_t socket) override;

  private:
    // The requests of one connection, one after another, while it keeps
    // them coming within its keep-alive time and their budgets.
    void serve(RequestStream& stream);
    // Waits for the next request for the keep-alive time; false when none
    // comes or the server stops.
    bool awaitRequest(const RequestStream& stream) const;

    const ConnectionLimits limits_;
    ClientSlots slots_;
};

}  // namespace kelvorn::service

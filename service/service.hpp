// The two listeners of the service: the maker's host (pages and the install
// ping) and the push host (device registrations). Both bind to one address,
// loopback unless told otherwise; they are meant for the player's own
// machine or a host behind a reverse proxy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/loopback_server.hpp"
#include "service/responder.hpp"
#include "service/settings.hpp"

namespace kelvorn::service {

struct ServiceOptions {
    // A numeric IPv4 or IPv6 address (see isBindAddress).
    std::string bindAddress{kBindHost};
    int port = kDefaultPort;          // 0 picks a free port
    int pushPort = kDefaultPushPort;  // 0 picks a free port
    ResponderSettings responder;
    // Worker threads per listener; each open keep-alive connection holds one.
    int threads = 32;
    // The time and bytes each request has for its head, and how many
    // connections one client may hold; by default three quarters of the
    // workers, so that one client can never take them all.
    ConnectionLimits limits;
};

class Service {
  public:
    Service(Store& store, ServiceOptions options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds both listeners and serves in background threads. Throws
    // std::runtime_error when a port cannot be bound.
    void start();
    // Ends slow answers early, closes the listeners and joins their threads.
    void stop();

    int port() const { return port_; }
    int pushPort() const { return pushPort_; }

    // Sets `server` up to answer as `listener` does (start() does so for
    // both); also for serving connections made elsewhere.
    void configure(httplib::Server& server, Listener listener);

  private:
    // The answer to one GET or HEAD request.
    void respond(Listener listener, const httplib::Request& request, httplib::Response& response);
    // Waits for the slow fault's delay, or less when the service stops.
    void waitSlowly();

    // One bound server and the thread that runs its accept loop.
    struct Running {
        std::unique_ptr<LoopbackServer> server;
        std::thread thread;
        std::atomic<bool> ended{false};
    };
    int launch(Running& running, Listener listener, int port, const char* name);

    ServiceOptions options_;
    Responder responder_;
    Running service_;
    Running push_;
    int port_ = 0;
    int pushPort_ = 0;

    std::mutex stopMutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

}  // namespace kelvorn::service

#include "service/loopback_server.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace kelvorn::service {

namespace {

using std::chrono::milliseconds;

// How often a connection waiting for its next request looks whether the
// server is stopping.
constexpr milliseconds kStopCheck{50};

milliseconds timeout(time_t seconds, time_t microseconds) {
    return milliseconds(seconds * 1000 + microseconds / 1000);
}

}  // namespace

LoopbackServer::LoopbackServer(ConnectionLimits limits)
    : limits_(limits), slots_(limits.perClient) {}

int LoopbackServer::bindListener(const std::string& host, int port, const char* name) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error(std::string("cannot bind the ") + name + " port" +
                                 (port == 0 ? "" : " " + std::to_string(port)));
    }
    // The library as Debian builds it listens with a backlog of 5, and a
    // connection beyond that waits a whole second for its retry.
    ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool LoopbackServer::process_and_close_socket(socket_t socket) {
    {
        RequestStream stream(socket, timeout(read_timeout_sec_, read_timeout_usec_),
                             timeout(write_timeout_sec_, write_timeout_usec_));
        std::string client;
        int port = 0;
        stream.get_remote_ip_and_port(client, port);
        // A client over its share is cut at once, before it costs a read.
        const ClientSlot slot(slots_, client);
        if (slot) serve(stream);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return true;
}

void LoopbackServer::serve(RequestStream& stream) {
    // Answers are small and written in pieces; without this, delayed
    // acknowledgements hold each keep-alive answer back by tens of ms.
    const int yes = 1;
    setsockopt(stream.socket(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!awaitRequest(stream)) return;
        stream.startRequest(limits_.request);
        bool closed = false;
        // Called only for a head that could be read; after any other, where
        // the next request would start is anybody's guess.
        bool readable = false;
        const bool answered = process_request(stream, left == 1, closed,
                                              [&readable](httplib::Request&) { readable = true; });
        if (!answered || closed || !readable || stream.spent()) return;
    }
}

bool LoopbackServer::awaitRequest(const RequestStream& stream) const {
    if (stream.hasBuffered()) return true;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{stream.socket(), POLLIN, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(std::min(left, kStopCheck).count()));
        if (result > 0) return true;
        if (result < 0 && errno != EINTR) return false;
    }
    return false;
}

}  // namespace kelvorn::service

/*
 * Speaks plain TCP over one IPv4 socket shared by all the methods. The constructor leaves it
 * connected or sets it to -1, and the destructor closes it. Reads consume the stream, so readHead
 * leaves a body for closedWithin to discard.
 */
#include "raw_connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvorn::service::test {

namespace {

sockaddr_in loopback(const char* address, int port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address, &out.sin_addr);
    return out;
}

}  // namespace

RawConnection::RawConnection(int port, const char* from) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 leaves the source port to the system; only the address is fixed.
    const sockaddr_in source = loopback(from, 0);
    const sockaddr_in target = loopback("127.0.0.1", port);
    // A test that waits on a read or a write must never hang on one.
    const timeval limit{30, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (socket_ >= 0) ::close(socket_);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which would end the test process. A send may take only part of the bytes, hence
        // the loop.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawConnection::readHead() {
    std::string head;
    char byte = 0;
    // Reading single bytes stops exactly after the blank line.
    while (head.find("\r\n\r\n") == std::string::npos && ::recv(socket_, &byte, 1, 0) == 1) {
        head += byte;
    }
    return head;
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + wait;
    while (true) {
        // Recomputed each round, so arriving data cannot extend the deadline. The clamp below
        // matters because a negative timeout makes poll wait forever.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left))) <= 0) return false;
        // An answer before the close (a 400, say) is read past.
        char buffer[512];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) return true;
        // A reset counts as closed too.
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
    }
}

}  // namespace kelvorn::service::test

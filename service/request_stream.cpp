/*
 * Moves bytes between a socket and the HTTP library while holding each request to a deadline and a
 * byte count. startRequest sets both and must come before the first read, since a new stream has
 * no bytes to spend. read serves from a buffer and refills it through receive, the one place that
 * charges the budget and marks the stream spent. Writes have their own time-out and leave the
 * budget alone.
 */
#include "service/request_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvorn::service {

namespace {

int pollFor(socket_t socket, short events, std::chrono::milliseconds wait) {
    pollfd ready{socket, events, 0};
    int result = 0;
    do {
        // poll waits without end on a negative time-out, so a negative wait becomes a look that
        // returns at once.
        result = ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, wait.count())));
    } while (result < 0 && errno == EINTR);
    return result;
}

// A system call again for as long as a signal interrupts it.
template <class Call>
ssize_t retried(Call call) {
    ssize_t result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    // For any other address family the text is still empty and the port keeps the caller's value.
    ip = text;
}

}  // namespace

RequestStream::RequestStream(socket_t socket, std::chrono::milliseconds readTimeout,
                             std::chrono::milliseconds writeTimeout)
    : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

// Bytes still in the buffer were charged when they were received, so a request read ahead pays
// nothing for them here. A spent stream stays spent.
void RequestStream::startRequest(const RequestBudget& budget) {
    deadline_ = Clock::now() + budget.time;
    bytesLeft_ = budget.bytes;
}

bool RequestStream::awaitBytes() const {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline_ - Clock::now());
    // The remainder is cut to whole milliseconds, so less than one counts as none.
    if (left.count() <= 0) return false;
    return pollFor(socket_, POLLIN, std::min(readTimeout_, left)) > 0;
}

bool RequestStream::is_readable() const {
    // The buffer comes first because poll sees only the socket, not bytes already taken from it.
    return hasBuffered() || awaitBytes();
}

bool RequestStream::is_writable() const {
    return pollFor(socket_, POLLOUT, writeTimeout_) > 0;
}

ssize_t RequestStream::receive(char* into, size_t size) {
    // Bytes already there are taken without a poll first: one system call
    // fewer for nearly every request. The budget holds all the same.
    if (bytesLeft_ == 0 || Clock::now() >= deadline_) {
        spent_ = true;
        return -1;
    }
    // Capped at the budget so that the subtraction below cannot wrap around.
    const std::size_t wanted = std::min(size, bytesLeft_);
    const auto receiveNow = [&] { return ::recv(socket_, into, wanted, MSG_DONTWAIT); };
    ssize_t got = retried(receiveNow);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Fails on the read time-out as well as on the deadline, and either one marks the stream
        // spent.
        if (!awaitBytes()) {
            spent_ = true;
            return -1;
        }
        got = retried(receiveNow);
    }
    if (got > 0) bytesLeft_ -= static_cast<std::size_t>(got);
    // Zero means the peer closed its side; it is passed on without marking the stream spent.
    return got;
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (!hasBuffered()) {
        // The library reads a head a byte at a time; one system call each
        // would cost more than the rest of the request.
        if (size >= buffer_.size()) return receive(ptr, size);
        const ssize_t got = receive(buffer_.data(), buffer_.size());
        if (got <= 0) return got;
        begin_ = 0;
        end_ = static_cast<std::size_t>(got);
    }
    // May be less than was asked for: with 30 bytes buffered, a read of 100 returns 30 and the
    // next call refills.
    const std::size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    // As for reading: a poll only when the socket's buffer is full.
    const auto sendNow = [&] { return ::send(socket_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT); };
    const ssize_t sent = retried(sendNow);
    if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return sent;
    if (!is_writable()) return -1;
    // Tried once more only, and it may send just a part; the caller gets the count.
    return retried(sendNow);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        describe(address, ip, port);
    }
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        describe(address, ip, port);
    }
}

}  // namespace kelvorn::service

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
        result = ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, wait.count())));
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
    ip = text;
}

}  // namespace

RequestStream::RequestStream(socket_t socket, std::chrono::milliseconds readTimeout,
                             std::chrono::milliseconds writeTimeout)
    : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

void RequestStream::startRequest(const RequestBudget& budget) {
    deadline_ = Clock::now() + budget.time;
    bytesLeft_ = budget.bytes;
}

bool RequestStream::awaitBytes() const {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0) return false;
    return pollFor(socket_, POLLIN, std::min(readTimeout_, left)) > 0;
}

bool RequestStream::is_readable() const {
    return hasBuffered() || awaitBytes();
}

bool RequestStream::is_writable() const {
    return pollFor(socket_, POLLOUT, writeTimeout_) > 0;
}

ssize_t RequestStream::receive(char* into, size_t size) {
    if (bytesLeft_ == 0 || !awaitBytes()) {
        spent_ = true;
        return -1;
    }
    ssize_t got = 0;
    do {
        got = ::recv(socket_, into, std::min(size, bytesLeft_), 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) bytesLeft_ -= static_cast<std::size_t>(got);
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
    const std::size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent = 0;
    do {
        sent = ::send(socket_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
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

// The bytes of one connection as the HTTP library reads and writes them,
// with a budget per request: its head (and any body) must arrive within a
// time and a size, however slowly it trickles in. The library alone waits
// its read time-out afresh for every byte, so a client sending one byte every
// few seconds held a worker for as long as it liked.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>

namespace kelvorn::service {

struct RequestBudget {
    std::chrono::milliseconds time{5000};
    std::size_t bytes = 64 * 1024;
};

class RequestStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    RequestStream(socket_t socket, std::chrono::milliseconds readTimeout,
                  std::chrono::milliseconds writeTimeout);

    // Gives the next request its budget, from now.
    void startRequest(const RequestBudget& budget);
    // True once a read was refused because the request ran out of time or
    // bytes; the connection is then beyond use.
    bool spent() const { return spent_; }
    // Bytes already read ahead, from a request sent right after the last.
    bool hasBuffered() const { return begin_ < end_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

  private:
    // Waits for bytes for the read time-out, but never past the deadline.
    bool awaitBytes() const;
    ssize_t receive(char* into, size_t size);

    socket_t socket_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    std::size_t bytesLeft_ = 0;
    bool spent_ = false;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace kelvorn::service

// A TCP connection to a listener under test that sends exactly the bytes it
// is given, for requests no HTTP client would send: broken request lines,
// or a head dribbled out one byte at a time.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kelvorn::service::test {

class RawConnection {
  public:
    // Connects to 127.0.0.1:`port` from the loopback address `from`, so that
    // a test can play several clients (any of 127.0.0.0/8 will do).
    explicit RawConnection(int port, const char* from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return socket_ >= 0; }
    // False once the service has cut the connection.
    bool send(std::string_view bytes);
    // The head of the answer (status line and headers), or what came before
    // the service closed.
    std::string readHead();
    // True when the service closes the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait);

  private:
    int socket_ = -1;
};

}  // namespace kelvorn::service::test

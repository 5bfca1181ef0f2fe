// Feeds raw bytes, as a client would send them over one connection, to the
// service's listener: the request stream with its budget, the HTTP library's
// reading of request heads, and the service's answers on either listener
// (the first byte picks which). Whatever comes in, the connection must end,
// every answer must be HTTP/1.1, and only what passed the checks may be kept.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "service/query_rules.hpp"
#include "service/service.hpp"
#include "service/text_checks.hpp"
#include "support/fuzz_check.hpp"

namespace {

using namespace kelvorn::service;
using kelvorn::fuzz::require;

// Keeps what it is told, after checking it is something the rules let through.
class CheckingStore final : public Store {
  public:
    void record(const Rows& rows) override {
        for (const InstallPing& ping : rows.installs) {
            require(ping.ram >= 1 && ping.ram <= 99999 && (ping.os == 1 || ping.os == 2),
                    "only a valid install ping is kept");
            ++installs;
        }
        for (const PushRegistration& r : rows.registrations) {
            const std::string query = "registration_id=" + r.registration_id +
                                      "&app_id=" + r.app_id + "&client_id=" + r.client_id +
                                      "&apn_div=" + r.apn_div;
            require(checkRegistQuery(query).value.has_value(), "only a valid registration is kept");
            ++registrations;
        }
    }
    Recorded recorded(std::size_t) override { return {}; }

    int installs = 0;
    int registrations = 0;
};

// A listener that serves connections handed to it, on the service's settings.
class HandedServer final : public LoopbackServer {
  public:
    HandedServer() : LoopbackServer(ConnectionLimits{RequestBudget{}, 4}) {
        // Bound (to a port the system picks) but never accepting: the
        // connections come from serveConnection().
        bindListener("127.0.0.1", 0, "fuzz");
    }
    bool serveConnection(socket_t socket) { return process_and_close_socket(socket); }
};

struct Listeners {
    CheckingStore store;
    Service service{store, ServiceOptions{}};
    HandedServer pages;
    HandedServer push;
    Listeners() {
        service.configure(pages, Listener::Service);
        service.configure(push, Listener::Push);
    }
};

Listeners& listeners() {
    static Listeners made;
    return made;
}

// Sends `bytes` on one end of a connection, then reads every answer to the end.
std::string exchange(HandedServer& server, std::string_view bytes) {
    int ends[2];
    require(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "a connection");
    std::string answers;
    std::thread client([&] {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n =
                ::send(ends[0], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(ends[0], SHUT_WR);
        char buffer[4096];
        for (ssize_t n; (n = ::recv(ends[0], buffer, sizeof buffer, 0)) > 0;)
            answers.append(buffer, static_cast<std::size_t>(n));
        ::close(ends[0]);
    });
    server.serveConnection(ends[1]);
    client.join();
    return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Listeners& all = listeners();
    HandedServer& server = data[0] % 2 == 0 ? all.pages : all.push;
    const std::string answers =
        exchange(server, {reinterpret_cast<const char*>(data) + 1, size - 1});
    require(answers.empty() || answers.starts_with("HTTP/1.1 "), "answers are HTTP/1.1");
    require(answers.empty() || answers.find("\r\n\r\n") != std::string::npos,
            "an answer has a whole head");
    return 0;
}

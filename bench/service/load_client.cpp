// A load client for kelvorn-service that sends an exact number of requests,
// so that the rows a run leaves in the database can be checked against the
// answers it got: a client that stops after a time cuts requests off in
// flight, whose rows may or may not be kept.
//
//   service_load_client --ports 8724[,8726…] --connections 16 --requests 200000
//                       [--kind ping|page]
//
// Each connection is a thread with a keep-alive socket sending one request
// at a time; connection i talks to the i-th port, round the list. Prints one
// JSON object: the answers by status, the transport errors, the wall time,
// requests per second and latency percentiles in microseconds.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    std::map<int, long> statuses;
    long errors = 0;
    std::vector<float> latenciesUs;
};

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One request and its whole answer; the status, or -1 on a transport error.
// `keep` is cleared when the service closes the connection after the answer.
int exchange(int fd, const std::string& request, bool& keep) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return -1;
    }
    std::string answer;
    char buffer[8192];
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return -1;
        answer.append(buffer, static_cast<std::size_t>(got));
        headEnd = answer.find("\r\n\r\n");
    }
    const std::string head = lowered(answer.substr(0, headEnd));
    const std::size_t lengthAt = head.find("content-length:");
    const std::size_t length =
        lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 15));
    while (answer.size() < headEnd + 4 + length) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return -1;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    keep = head.find("connection: close") == std::string::npos;
    return std::atoi(answer.c_str() + 9);  // after "HTTP/1.1 "
}

std::string target(const std::string& kind, int connection, long i) {
    if (kind == "page") {
        return "/ad/kelvorn/kelvorn_fotter.php?app_id=24&v_no=2.0.0&airVer=3&xram=" +
               std::to_string(i % 1000 + 1);
    }
    return "/install/kelvorn_install.php?ram=" +
           std::to_string((connection * 7919L + i) % 99999 + 1) + "&os=" + (i % 2 ? "1" : "2");
}

void drive(int port, int connection, long requests, const std::string& kind,
           const std::atomic<bool>& go, Outcome& out) {
    out.latenciesUs.reserve(static_cast<std::size_t>(requests));
    int fd = connectTo(port);
    while (!go) std::this_thread::yield();
    for (long i = 0; i < requests; ++i) {
        const std::string request =
            "GET " + target(kind, connection, i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const auto sent = Clock::now();
        if (fd < 0) fd = connectTo(port);
        bool keep = false;
        const int status = fd < 0 ? -1 : exchange(fd, request, keep);
        out.latenciesUs.push_back(
            std::chrono::duration<float, std::micro>(Clock::now() - sent).count());
        if (status < 0) {
            ++out.errors;
        } else {
            ++out.statuses[status];
        }
        if (status < 0 || !keep) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sends an exact number of requests to kelvorn-service and reports on them."};
    std::vector<int> ports;
    int connections = 16;
    long requests = 100000;
    std::string kind = "ping";
    app.add_option("--ports", ports, "ports of the services, comma-separated")
        ->required()
        ->delimiter(',');
    app.add_option("--connections", connections)->check(CLI::Range(1, 4096));
    app.add_option("--requests", requests, "requests over all connections")
        ->check(CLI::Range(1L, 100'000'000L));
    app.add_option("--kind", kind, "ping (install pings) or page (footer pages)")
        ->check(CLI::IsMember({"ping", "page"}));
    CLI11_PARSE(app, argc, argv);

    std::vector<Outcome> outcomes(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    std::atomic<bool> go = false;
    for (int c = 0; c < connections; ++c) {
        const long share = requests / connections + (c < requests % connections ? 1 : 0);
        threads.emplace_back(drive, ports[static_cast<std::size_t>(c) % ports.size()], c, share,
                             kind, std::cref(go), std::ref(outcomes[static_cast<std::size_t>(c)]));
    }
    // Every connection is open before the clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    Outcome all;
    for (auto& outcome : outcomes) {
        for (const auto& [status, count] : outcome.statuses) all.statuses[status] += count;
        all.errors += outcome.errors;
        all.latenciesUs.insert(all.latenciesUs.end(), outcome.latenciesUs.begin(),
                               outcome.latenciesUs.end());
    }
    std::sort(all.latenciesUs.begin(), all.latenciesUs.end());
    const auto at = [&](double share) {
        return all.latenciesUs[static_cast<std::size_t>(share * (all.latenciesUs.size() - 1))];
    };
    nlohmann::json statuses = nlohmann::json::object();
    for (const auto& [status, count] : all.statuses) statuses[std::to_string(status)] = count;
    std::cout
        << nlohmann::json{{"requests", requests}, {"connections", connections},
                          {"statuses", statuses}, {"errors", all.errors},
                          {"seconds", seconds},   {"rps", static_cast<double>(requests) / seconds},
                          {"p50_us", at(0.50)},   {"p99_us", at(0.99)},
                          {"p999_us", at(0.999)}, {"max_us", all.latenciesUs.back()}}
               .dump()
        << std::endl;
    return all.errors == 0 ? 0 : 1;
}

/*
 * Runs the service as a child process and learns its ports from the first line it prints, a JSON
 * object. The constructor blocks until that line arrives, the pipe ends or the wait runs out; in
 * the last two cases the ports stay 0 and running() is false. stats() starts the same binary again
 * on the same database, and the destructor stops the child and reaps it.
 */
#include "support/service_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>

namespace kelvorn::testing {

ServiceProcess::ServiceProcess(const std::filesystem::path& database,
                               const std::vector<std::string>& flags)
    : database_(database) {
    std::vector<std::string> args = {"kelvorn-service", "--port", "0", "--push-port", "0", "--db",
                                     database.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // No service outlives a test that crashed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], 1);
        close(out[0]);
        execv(KELVORN_SERVICE_BINARY, argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
        // test program.
        _exit(127);
    }
    // With the parent's write end open, read() would never see the end of the pipe if the child
    // died silently.
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Generous, for a machine busy with sanitizer builds: the line comes as
    // soon as both ports are bound, or not at all.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 60'000) > 0) {
        char c[256];
        const ssize_t n = read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::string first = line.substr(0, line.find('\n'));
    if (!nlohmann::json::accept(first)) return;
    const auto ports = nlohmann::json::parse(first);
    port_ = ports.value("port", 0);
    pushPort_ = ports.value("push_port", 0);
}

ServiceProcess::~ServiceProcess() {
    // A failed fork leaves -1, and kill(-1) would signal every process it may reach.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

nlohmann::json ServiceProcess::stats() const {
    const std::string command =
        std::string(KELVORN_SERVICE_BINARY) + " --stats --db '" + database_.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        text += buffer.data();
    return nlohmann::json::accept(text) ? nlohmann::json::parse(text) : nlohmann::json();
}

}  // namespace kelvorn::testing

// The kelvorn-service program started from a test: its standard output
// read line by line, its standard error to a file, signals, and its exit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace kelvorn::service::test {

inline const std::string kBinary = KELVORN_SERVICE_BINARY;

// Runs the program and collects its standard output until it ends, or
// reads just the first line while it keeps running.
class Program {
  public:
    // Standard error goes to the file `errors`, or nowhere.
    explicit Program(std::vector<std::string> args, const std::string& errors = "/dev/null") {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        args.insert(args.begin(), kBinary);
        const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = spawn({args, fds[1], errorFd, std::nullopt, true});
        close(fds[1]);
        close(errorFd);
        out_ = fds[0];
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitForExit(pid_);
        }
        close(out_);
    }

    // The next line, waiting at most a minute for it; nothing at the end.
    std::optional<std::string> line() {
        std::string text;
        char c = 0;
        while (true) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 60'000) <= 0 || read(out_, &c, 1) != 1) {
                return text.empty() ? std::nullopt : std::optional(text);
            }
            if (c == '\n') return text;
            text += c;
        }
    }
    std::string rest() {
        std::string text;
        for (auto next = line(); next; next = line()) text += *next + "\n";
        return text;
    }
    int signalAndWait(int signal) {
        kill(pid_, signal);
        return exitCode();
    }
    int exitCode() {
        const int code = waitForExitWithin(pid_, std::chrono::seconds(60));
        pid_ = -1;
        return code;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The ports a running service prints as its first line; zeros when it
// printed none.
struct Ports {
    int port = 0;
    int push = 0;
};

inline Ports readPorts(Program& service) {
    const auto line = nlohmann::json::parse(service.line().value_or("{}"));
    return {line.value("port", 0), line.value("push_port", 0)};
}

}  // namespace kelvorn::service::test

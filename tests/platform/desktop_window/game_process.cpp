#include "game_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace kelvorn::testing {

GameProcess::GameProcess(const std::string& display, const std::filesystem::path& storage,
                         const std::filesystem::path& errors,
                         const std::vector<std::string>& args) {
    std::vector<std::string> words = {"kelvorn", "--control", "--storage", storage.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // A game that has ended turns a write into an error, not a signal that
    // ends the test before it has cleaned up.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        close(in[1]);
        close(out[0]);
        setenv("DISPLAY", display.c_str(), 1);
        // No sound device and no session bus, alike on every machine:
        // the libraries' complaints (ALSA's, and GTK's accessibility
        // looking for the bus) must stay out of the terminal.
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", "kelvorn-no-such-device", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kelvorn-no-bus", 1);
        execv(KELVORN_DESKTOP_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
}

GameProcess::~GameProcess() {
    quit();
}

void GameProcess::quit() {
    if (pid_ <= 0) return;
    // Not send(): a game that has ended already is no failure of its own.
    const std::string line = "quit\n";
    [[maybe_unused]] const ssize_t sent = write(toGame_, line.data(), line.size());
    close(toGame_);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!ended) usleep(50'000);
    }
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    close(fromGame_);
}

void GameProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(toGame_, text.data(), text.size()) < 0) ADD_FAILURE() << "the game closed its input";
}

nlohmann::json GameProcess::receive(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            const std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (nlohmann::json::accept(line)) return nlohmann::json::parse(line);
            continue;
        }
        pollfd p{fromGame_, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char chunk[4096];
            const ssize_t n = read(fromGame_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    return nullptr;
}

nlohmann::json GameProcess::ask(const std::string& line, int seconds) {
    send(line);
    return receive(seconds);
}

}  // namespace kelvorn::testing

#include "child_process.hpp"

#include <errno.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace kelvorn::service::test {

pid_t spawn(const ChildLaunch& launch) {
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const auto& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;

    if (launch.stdoutFd >= 0) dup2(launch.stdoutFd, STDOUT_FILENO);
    if (launch.stderrFd >= 0) dup2(launch.stderrFd, STDERR_FILENO);
    // Nothing else of the test process (listening sockets of services under
    // test, say) may live on in the child.
    close_range(3, ~0U, 0);
    if (launch.runAs) {
        if (setgroups(0, nullptr) != 0 || setgid(launch.runAs->gid) != 0 ||
            setuid(launch.runAs->uid) != 0) {
            _exit(126);
        }
    }
    // After the change of account: changing it clears this setting.
    if (launch.dieWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (getppid() != parent) _exit(125);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int waitForExitWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (ended < 0 && errno != EINTR) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitForExit(pid);
    return -1;
}

bool hasEnded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace kelvorn::service::test

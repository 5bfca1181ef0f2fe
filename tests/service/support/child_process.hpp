// Starting helper programs (the service binary, PostgreSQL's programs) from
// tests without a shell: the argument vector goes straight to execv.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvorn::service::test {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

struct ChildLaunch {
    std::vector<std::string> argv;  // argv[0] is the program's full path
    int stdoutFd = -1;              // -1 keeps the test's own
    int stderrFd = -1;
    std::optional<Account> runAs;  // drop to this account before exec
    bool dieWithParent = false;    // so no server outlives a crashed test
};

// Throws std::runtime_error when the process cannot be created.
pid_t spawn(const ChildLaunch& launch);

// Waits for the child; its exit code, or 128 + the signal that ended it.
int waitForExit(pid_t pid);

// As waitForExit, but kills the child if it has not ended within `limit`
// (so a test that waits for a process that should end cannot hang).
int waitForExitWithin(pid_t pid, std::chrono::milliseconds limit);

// True when the child has already ended (it is then reaped).
bool hasEnded(pid_t pid);

}  // namespace kelvorn::service::test

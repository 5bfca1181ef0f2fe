// System calls that fail on request: the chosen call on a file whose path
// contains a given text fails with a given errno, after a number of calls
// that go through. Everything else reaches the real system.
#pragma once

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/file_ops.hpp"

namespace kelvorn::testing {

class FaultyFileOps final : public platform::FileOps {
  public:
    enum class Call { Open, Read, Write, Fsync, Close, Rename, Unlink };

    struct Fault {
        Call call;
        std::string pathPart;  // matched against the path the call concerns
        int error;             // errno to report
        int passFirst = 0;     // matching calls that go through before failing
        int times = INT_MAX;   // how many matching calls fail
        // A write that fails first writes half of what it was given, as a
        // device filling up mid-write does.
        bool partial = false;
    };

    void add(Fault fault) { faults_.push_back(std::move(fault)); }
    void clear() { faults_.clear(); }
    // Calls that were made to fail so far.
    int failures() const { return failures_; }

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, std::size_t count) override;
    ssize_t write(int fd, const void* buffer, std::size_t count) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    // Fails as a rename would (a Rename fault applies).
    int exchange(const char* from, const char* to) override;
    int unlink(const char* path) override;

  private:
    // The fault to apply to this call, if any (consumes one of its turns).
    Fault* strike(Call call, const std::string& path);
    std::string pathOf(int fd) const;

    std::vector<Fault> faults_;
    std::map<int, std::string> openPaths_;
    int failures_ = 0;
};

}  // namespace kelvorn::testing

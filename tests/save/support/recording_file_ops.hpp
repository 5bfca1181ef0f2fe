// The directory storage's system calls, passed on to the real ones and
// reported to a call recorder once they succeed.
#pragma once

#include <map>
#include <memory>

#include "call_recorder.hpp"
#include "platform/storage/file_ops.hpp"

namespace kelvorn::testing::crash {

class RecordingFileOps final : public platform::FileOps {
  public:
    explicit RecordingFileOps(CallRecorder& recorder,
                              std::shared_ptr<platform::FileOps> inner = platform::systemFileOps())
        : recorder_(recorder), inner_(std::move(inner)) {}

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, std::size_t count) override;
    ssize_t write(int fd, const void* buffer, std::size_t count) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    int exchange(const char* from, const char* to) override;
    int unlink(const char* path) override;

  private:
    struct Handle {
        HandleTarget target;
        std::uint64_t offset = 0;  // where the next write lands
    };

    CallRecorder& recorder_;
    std::shared_ptr<platform::FileOps> inner_;
    std::map<int, Handle> handles_;
};

}  // namespace kelvorn::testing::crash

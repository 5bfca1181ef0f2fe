// The directories a power cut may leave after the first calls of a
// recorded run.
//
// The device keeps what was made durable: a file's data once that file was
// synced after it, a change of directory entries (create, rename, exchange,
// unlink) once the directory was synced after it. Any of the rest may have
// reached the device, in any combination: the states are the snapshot
// with every durable change and one subset of the pending ones applied, in
// the order they were made. A change that cannot apply in that combination
// (a rename of a name that is not there) is skipped, and data of a file that
// no name reaches cannot be seen, so its pending writes are not counted.
//
// States are told apart by content. The same directory reached at another
// cut, or through another combination, keeps its id and is handed to the
// caller only the first time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "recorded_calls.hpp"

namespace kelvorn::testing::crash {

class PowerCutStates {
  public:
    // Beyond this the combinations (2 to the power of it) take too long;
    // a run needing more is refused rather than explored halfway.
    static constexpr std::size_t kMostPending = 14;

    struct State {
        std::size_t id;
        // The pending calls kept: bit i stands for pending(cut)[i].
        std::uint32_t kept;
    };
    using Discovered = std::function<void(std::size_t id, const DirectoryImage&)>;

    // The recording must outlive this.
    explicit PowerCutStates(const Recording& recording) : recording_(recording) {}

    // Cut c: the power went after the first c calls.
    std::size_t cutPoints() const { return recording_.calls.size() + 1; }
    // The calls before the cut that it may or may not have kept.
    std::vector<std::size_t> pending(std::size_t cut) const;
    // Every distinct state of the cut, each once; one never seen before is
    // handed to `discovered` first. Throws past kMostPending.
    std::vector<State> statesAt(std::size_t cut, const Discovered& discovered);
    std::size_t distinctStates() const { return byContent_.size(); }

  private:
    struct Device {
        std::map<std::string, InodeId> names;
        std::map<InodeId, platform::Bytes> data;
        std::map<InodeId, std::size_t> durableWrites;  // data changes applied, per file
    };
    struct Cut {
        Device durable;  // the snapshot with every durable change
        std::vector<std::size_t> pending;
    };

    Cut analyse(std::size_t cut) const;
    std::string layoutKey(const Cut& cut, const std::map<std::string, InodeId>& names,
                          std::uint32_t kept) const;
    DirectoryImage materialise(const Cut& cut, const std::map<std::string, InodeId>& names,
                               std::uint32_t kept) const;

    const Recording& recording_;
    // A layout (which file each name reaches, and which of each file's
    // changes it holds) fixes the content; most combinations repeat one.
    std::map<std::string, std::size_t> byLayout_;
    std::map<std::uint64_t, std::size_t> byContent_;
};

}  // namespace kelvorn::testing::crash

/*
 * Goes through each point where the power could fail during a recorded run, and checks what a
 * reopened store would find against what the run had been told was saved. Audit moves from cut to
 * cut in ascending order, with Promises following the calls and markers alongside. PowerCutStates
 * supplies the possible directories of a cut, each new one is reopened once, and judge() compares
 * the result with the promises in force. The findings end up as counts and a few full descriptions
 * in the report.
 */
#include "power_cut_audit.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "power_cut_states.hpp"
#include "save/store_status.hpp"

namespace kelvorn::testing::crash {

namespace {

// Limits the descriptions kept, not the counts.
constexpr std::size_t kFailuresShown = 8;

// What the run had promised at one cut, carried from cut to cut.
class Promises {
  public:
    Promises(const Recording& recording, std::int32_t durableAtStart)
        : floor(durableAtStart), recording_(recording), names_(snapshotInodes(recording.snapshot)) {
        // Takes the markers set before the first call, which belong to cut 0.
        takeMarkers(0);
    }

    // From cut - 1 to cut: the call between them, then what the run learnt.
    void advanceTo(std::size_t cut) {
        // Cleared at each step, so the rule on both copies applies only at the cut where a
        // checkpoint returned.
        checkpointHere.reset();
        // The call has to come before the markers: a file's promise is reported after the call
        // that completed it, and in the other order that call would erase it again.
        forgetTouched(recording_.calls[cut - 1]);
        takeMarkers(cut);
    }

    // The lowest counter a reopened store may show; it never goes down.
    std::int32_t floor;
    std::map<std::string, std::uint64_t> stored;  // name to the hash of its promised bytes
    std::optional<std::int32_t> checkpointHere;

  private:
    void takeMarkers(std::size_t cut) {
        const auto& markers = recording_.markers;
        // Needs markers sorted by afterCalls and no cut left out, or next_ would get stuck. With
        // markers at 3, 3 and 5, cut 3 takes two and stops at the third.
        for (; next_ < markers.size() && markers[next_].afterCalls == cut; ++next_) {
            if (const auto* done = std::get_if<CheckpointReturned>(&markers[next_].what)) {
                floor = std::max(floor, done->durableCounter);
                checkpointHere = done->durableCounter;
            }
            if (const auto* whole = std::get_if<StoredWhole>(&markers[next_].what)) {
                stored[whole->name] = hashOf(whole->bytes);
            }
        }
    }

    // Drops the promise for each file the call touches, since from then on a cut may leave old or
    // new bytes. It holds again once a new StoredWhole marker arrives.
    void forgetTouched(const Call& call) {
        if (const InodeId inode = dataChangeOf(call)) {
            // A write names an inode, not a path, so the names that lead to it are searched for.
            for (const auto& [name, reached] : names_) {
                if (reached == inode) stored.erase(name);
            }
        }
        std::visit(
            [&](const auto& change) {
                using Kind = std::decay_t<decltype(change)>;
                if constexpr (std::is_same_v<Kind, Created>) {
                    stored.erase(change.name);
                    // A name that is already known keeps its inode.
                    names_.try_emplace(change.name, change.inode);
                } else if constexpr (std::is_same_v<Kind, Renamed>) {
                    stored.erase(change.from);
                    stored.erase(change.to);
                    if (const auto from = names_.find(change.from); from != names_.end()) {
                        // Copied out first because the erase makes the iterator invalid.
                        const InodeId inode = from->second;
                        names_.erase(from);
                        names_[change.to] = inode;
                    }
                } else if constexpr (std::is_same_v<Kind, Exchanged>) {
                    stored.erase(change.first);
                    stored.erase(change.second);
                    // Both names must be known, as at() throws otherwise.
                    std::swap(names_.at(change.first), names_.at(change.second));
                } else if constexpr (std::is_same_v<Kind, Unlinked>) {
                    stored.erase(change.name);
                    names_.erase(change.name);
                }
            },
            call);
    }

    const Recording& recording_;
    std::map<std::string, InodeId> names_;  // which file each name reaches
    std::size_t next_ = 0;                  // the first marker not yet taken
};

std::string counterText(const std::optional<std::int32_t>& counter) {
    return counter ? std::to_string(*counter) : "none";
}

// The broken promises of one state, each as one sentence.
std::vector<std::pair<char, std::string>> judge(const Promises& promises,
                                                const ReopenedStore& found) {
    std::vector<std::pair<char, std::string>> broken;
    // A counter above the floor is fine, since a later flush may have survived: with a floor of 7,
    // 8 passes and 6 is a broken promise.
    if (found.status == save::READ_FAILURE || found.counter < promises.floor || !found.asFlushed) {
        broken.emplace_back('a', "opened with status " + std::to_string(found.status) +
                                     " on counter " + std::to_string(found.counter) +
                                     (found.asFlushed ? "" : " (not as flushed)") +
                                     ", last checkpoint " + std::to_string(promises.floor));
    }
    for (const auto& [name, hash] : promises.stored) {
        const auto file = found.fileHashes.find(name);
        if (file == found.fileHashes.end() || file->second != hash) {
            broken.emplace_back(
                'b', name +
                         (file == found.fileHashes.end() ? " is missing" : " holds other bytes") +
                         " after its write or sync reported success");
        }
    }
    if (const auto& checkpoint = promises.checkpointHere) {
        // A copy without a counter fails, and each copy must reach the checkpoint by itself; one
        // good copy doesn't make up for the other.
        const auto holds = [&](const std::optional<std::int32_t>& copy) {
            return copy && *copy >= *checkpoint;
        };
        if (!holds(found.primaryCounter) || !holds(found.secondaryCounter)) {
            broken.emplace_back(
                'c', "right after the checkpoint of counter " + std::to_string(*checkpoint) +
                         " the primary alone holds " + counterText(found.primaryCounter) +
                         ", the secondary alone " + counterText(found.secondaryCounter));
        }
    }
    return broken;
}

std::string describeCut(const Recording& recording, std::size_t cut) {
    // Cut n lies just after calls[n - 1], so cut 0 has no call to describe.
    if (cut == 0) return "cut 0 (before the first call)";
    return "cut " + std::to_string(cut) + " (after [" + std::to_string(cut - 1) + "] " +
           describe(recording.calls[cut - 1]) + ")";
}

// The pending calls of a cut, each marked as the state kept it or lost it.
std::string describeState(const Recording& recording, const std::vector<std::size_t>& pending,
                          std::optional<std::uint32_t> kept) {
    std::string text;
    for (std::size_t j = 0; j < pending.size(); ++j) {
        // Bit j stands for the j-th pending call, not for call number j. With pending calls 4, 7
        // and 9, a mask of binary 101 keeps 4 and 9 and loses 7. Without a mask they are all just
        // pending.
        const char* fate = !kept ? "pending" : ((*kept >> j) & 1u) != 0 ? "kept" : "lost";
        text += std::string("\n    ") + fate + " [" + std::to_string(pending[j]) + "] " +
                describe(recording.calls[pending[j]]);
    }
    return text;
}

// Walks the cut points in order, carrying the promises along.
class Audit {
  public:
    Audit(const Recording& recording, const FlushedRecords& flushed, std::int32_t durableAtStart)
        : recording_(recording),
          flushed_(flushed),
          states_(recording),
          promises_(recording, durableAtStart) {}

    AuditReport run() {
        for (std::size_t cut = 0; cut < states_.cutPoints(); ++cut) judgeCut(cut);
        report_.cutPoints = states_.cutPoints();
        report_.distinctStates = states_.distinctStates();
        return report_;
    }

  private:
    void judgeCut(std::size_t cut) {
        // Done even when the states stay the same, because a marker after an open or close can add
        // promises. The states kept from the cut before are then judged again under them.
        if (cut > 0) promises_.advanceTo(cut);
        // Opens and closes leave the same states as the cut before them.
        if (cut == 0 || changesSomething(recording_.calls[cut - 1])) explore(cut);
        report_.mostPending = std::max(report_.mostPending, pending_.size());
        // Explored cuts stay within this limit, which also bounds the shift in describeState().
        if (pending_.size() > PowerCutStates::kMostPending) {
            // Never passed over in silence: the run is too big to judge here.
            ++report_.unexplored;
            show(std::to_string(pending_.size()) + " calls pending, more than the " +
                 std::to_string(PowerCutStates::kMostPending) + " explored, at " +
                 describeCut(recording_, cut) + describeState(recording_, pending_, std::nullopt));
            return;
        }
        for (const auto& state : current_) judgeState(cut, state);
    }

    void explore(std::size_t cut) {
        pending_ = states_.pending(cut);
        // Emptied before the limit check, so an oversized cut can't leave the states of an earlier
        // one behind.
        current_.clear();
        if (pending_.size() > PowerCutStates::kMostPending) return;
        current_ = states_.statesAt(cut, [&](std::size_t, const DirectoryImage& image) {
            // Appending relies on the callback running once per new state, in order of ids from 0,
            // as judgeState() uses the id as index.
            found_.push_back(reopen(image, flushed_));
        });
    }

    void judgeState(std::size_t cut, const PowerCutStates::State& state) {
        const auto broken = judge(promises_, found_[state.id]);
        // Counts a state once per cut however many promises it breaks, while the letters count
        // each one. A state missing two promised files adds 1 to lost and 2 to filesLost.
        if (!broken.empty()) ++report_.lost;
        for (const auto& [promise, sentence] : broken) {
            ++(promise == 'a'   ? report_.recordsLost
               : promise == 'b' ? report_.filesLost
                                : report_.copiesLost);
            show(std::string("(") + promise + ") " + sentence + "\n  at " +
                 describeCut(recording_, cut) + describeState(recording_, pending_, state.kept));
        }
    }

    void show(std::string failure) {
        if (report_.firstFailures.size() < kFailuresShown) {
            report_.firstFailures.push_back(std::move(failure));
        }
    }

    const Recording& recording_;
    const FlushedRecords& flushed_;
    PowerCutStates states_;
    Promises promises_;
    // Kept for the whole walk, so a state met again at a later cut isn't reopened.
    std::vector<ReopenedStore> found_;  // by state id
    std::vector<std::size_t> pending_;
    std::vector<PowerCutStates::State> current_;
    AuditReport report_;
};

}  // namespace

AuditReport auditEveryCut(const Recording& recording, const FlushedRecords& flushed,
                          std::int32_t durableAtStart) {
    return Audit(recording, flushed, durableAtStart).run();
}

// The total in front of the brackets can be smaller than a, b and c together, since one state can
// break several promises. Unexplored cuts are mentioned only if there were some.
std::string summaryLine(const std::string& run, const AuditReport& report) {
    return run + ": " + std::to_string(report.cutPoints) + " cut points, " +
           std::to_string(report.distinctStates) + " distinct states opened (at most " +
           std::to_string(report.mostPending) +
           " calls pending at a cut), records lost: " + std::to_string(report.lost) +
           " (a: " + std::to_string(report.recordsLost) +
           ", b: " + std::to_string(report.filesLost) +
           ", c: " + std::to_string(report.copiesLost) + ")" +
           (report.unexplored == 0
                ? ""
                : ", cut points with too many calls pending: " + std::to_string(report.unexplored));
}

}  // namespace kelvorn::testing::crash

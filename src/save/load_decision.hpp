// What an opening makes of the stored copies: which record is used, which
// copy is repaired, and whether the run may write at all. Pure functions,
// so that the store and the support tool decide alike.
#pragma once

#include <optional>
#include <string>

#include "save/record_copies.hpp"

namespace kelvorn::save {

// With a master file present: both copies have been read (or not).
struct LoadDecision {
    enum class Source { Primary, Secondary, NewRecord };
    Source use = Source::NewRecord;
    int status = 0;  // READ_*
    bool rewritePrimary = false;
    bool rewriteSecondary = false;
    bool writeErrorLog = false;
    bool refuseWrites = false;
    bool deleteErrorLog = false;
    std::string why;
};

// A copy lagging this many writes or more behind the one used is rewritten.
inline constexpr int kRepairLag = 6;

LoadDecision decideLoad(const CopyRead& primary, const CopyRead& secondary);

// Without a master file: the older copies found, each only when it was
// read and its file's modification time could be taken.
struct OldCopy {
    bool old = false;  // its counter is 0 or absent: storage from before the counter
    double modified = 0.0;
};

enum class OldData { None, Primary, Secondary };

OldData chooseOldData(const std::optional<OldCopy>& primary,
                      const std::optional<OldCopy>& secondary);

}  // namespace kelvorn::save

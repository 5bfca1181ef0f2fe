// Judges every state that every cut of a recorded run may leave against
// what the save store had promised by then:
//  (a) the store opens on a readable record no older than the last
//      checkpoint that returned true, exactly as it was flushed;
//  (b) a file whose write or sync reported success holds those bytes until
//      a later call changes it;
//  (c) right after a checkpoint returned true, the primary file alone and
//      the secondary copy alone each hold a record at least that new: the
//      store is redundant only while both copies hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recorded_calls.hpp"
#include "reopened_store.hpp"

namespace kelvorn::testing::crash {

struct AuditReport {
    std::size_t cutPoints = 0;
    std::size_t distinctStates = 0;
    std::size_t mostPending = 0;
    // Cut and state pairs that broke a promise, all told and by promise.
    std::size_t lost = 0;
    std::size_t recordsLost = 0;  // (a)
    std::size_t filesLost = 0;    // (b)
    std::size_t copiesLost = 0;   // (c)
    // Cut points left unjudged: more calls pending than can be explored.
    std::size_t unexplored = 0;
    std::vector<std::string> firstFailures;
};

AuditReport auditEveryCut(const Recording& recording, const FlushedRecords& flushed,
                          std::int32_t durableAtStart);

std::string summaryLine(const std::string& run, const AuditReport& report);

}  // namespace kelvorn::testing::crash

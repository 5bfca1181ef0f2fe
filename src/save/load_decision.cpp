/*
 * Turns the results of reading the two stored copies into a choice of record and a list of
 * follow-up actions. With a master file, decideLoad compares the counters and sets flags for
 * repairs, the error log and refused writes; without one, chooseOldData compares modification
 * times instead. Neither touches storage: the caller carries out the decision.
 */
#include "save/load_decision.hpp"

#include "save/store_status.hpp"

namespace kelvorn::save {

LoadDecision decideLoad(const CopyRead& primary, const CopyRead& secondary) {
    using Source = LoadDecision::Source;
    LoadDecision decision;
    if (primary.record && secondary.record) {
        const int primaryCounter = counterOf(*primary.record);
        const int secondaryCounter = counterOf(*secondary.record);
        decision.status = READ_SUCCESS;
        decision.deleteErrorLog = true;
        // Equal counters pick the secondary copy; stored data relies on it.
        if (primaryCounter > secondaryCounter) {
            decision.use = Source::Primary;
            // Widening before subtracting keeps counters of opposite sign from overflowing an int.
            // Counters 20 and 14 differ by 6, so the secondary is rewritten; 20 and 15 leave it as
            // it is.
            decision.rewriteSecondary =
                static_cast<long long>(primaryCounter) - secondaryCounter >= kRepairLag;
            decision.why = "both copies read; the primary's counter is larger";
        } else {
            decision.use = Source::Secondary;
            // Equal counters give a lag of 0, so the primary is left alone even if its contents
            // differ.
            decision.rewritePrimary =
                static_cast<long long>(secondaryCounter) - primaryCounter >= kRepairLag;
            decision.why = primaryCounter == secondaryCounter
                               ? "both copies read; equal counters pick the secondary"
                               : "both copies read; the secondary's counter is larger";
        }
        return decision;
    }
    if (primary.record) {
        decision.use = Source::Primary;
        decision.status = READ_PRIM_ONLY;
        // No lag is checked here: with no record on the other side there is no counter to compare,
        // so the copy is always rewritten.
        decision.rewriteSecondary = true;
        decision.deleteErrorLog = true;
        decision.why = "only the primary copy could be read";
        return decision;
    }
    if (secondary.record) {
        decision.use = Source::Secondary;
        decision.status = READ_SECO_ONLY;
        decision.rewritePrimary = true;
        decision.deleteErrorLog = true;
        decision.why = "only the secondary copy could be read";
        return decision;
    }
    decision.use = Source::NewRecord;
    // Writes are refused only when both copies report an error. One copy without a record but with
    // ERROR_TYPE_NONE is enough to fall through to the last case, which leaves refuseWrites false.
    if (primary.errorType != ERROR_TYPE_NONE && secondary.errorType != ERROR_TYPE_NONE) {
        decision.status = READ_FAILURE;
        decision.writeErrorLog = true;
        decision.refuseWrites = true;
        decision.why = "neither copy could be read; a new record is used and nothing is saved";
        return decision;
    }
    decision.status = READ_SUCCESS;
    decision.why = "neither copy was read (storage failing); a new record is used";
    return decision;
}

OldData chooseOldData(const std::optional<OldCopy>& primary,
                      const std::optional<OldCopy>& secondary) {
    // An absent copy and one whose counter shows it isn't old count alike: neither can be chosen.
    const bool primaryOld = primary && primary->old;
    const bool secondaryOld = secondary && secondary->old;
    if (primaryOld && secondaryOld) {
        // Equal times pick the secondary, the same tie rule as for equal counters.
        return primary->modified > secondary->modified ? OldData::Primary : OldData::Secondary;
    }
    if (primaryOld) return OldData::Primary;
    if (secondaryOld) return OldData::Secondary;
    return OldData::None;
}

}  // namespace kelvorn::save

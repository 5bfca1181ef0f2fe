/*
 * Finds the directories a cut may leave by replaying the recorded calls in two passes. First,
 * analyse applies to the snapshot what a later barrier made durable and lists the rest as pending.
 * Then statesAt goes through every subset of the pending calls, applying its directory changes to
 * the names and its data changes to the files those names reach. A layout key avoids building an
 * image twice, and a content hash gives equal images one id. Both caches live as long as the
 * object, so ids hold from one cut to the next.
 */
#include "power_cut_states.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace kelvorn::testing::crash {

namespace {

// Barriers pass changesSomething and stay false in the result of durableBefore, so without this
// test analyse would list each one as pending and double the combinations.
bool isBarrier(const Call& call) {
    return std::holds_alternative<FileSynced>(call) ||
           std::holds_alternative<DirectorySynced>(call);
}

void applyToNames(std::map<std::string, InodeId>& names, const Call& call) {
    if (const auto* created = std::get_if<Created>(&call)) {
        // A name that is still taken keeps its file. After "unlink a, create a #3", the subset
        // with just the create leaves a on its old inode.
        names.try_emplace(created->name, created->inode);
    } else if (const auto* renamed = std::get_if<Renamed>(&call)) {
        const auto from = names.find(renamed->from);
        if (from == names.end() || renamed->from == renamed->to) return;
        const InodeId inode = from->second;
        // The inode was copied first because erase ends the iterator. The assignment below then
        // replaces any file the target name had, as a rename does.
        names.erase(from);
        names[renamed->to] = inode;
    } else if (const auto* exchanged = std::get_if<Exchanged>(&call)) {
        const auto first = names.find(exchanged->first);
        const auto second = names.find(exchanged->second);
        if (first != names.end() && second != names.end()) std::swap(first->second, second->second);
    } else if (const auto* unlinked = std::get_if<Unlinked>(&call)) {
        names.erase(unlinked->name);
    }
}

void applyToData(platform::Bytes& data, const Call& call) {
    if (const auto* written = std::get_if<Written>(&call)) {
        const auto end = written->offset + written->bytes.size();
        // A write may start past the end when a subset drops an earlier one: 2 bytes at offset 6
        // of a 4-byte file make it 8 bytes long, and resize fills the gap. A write inside the file
        // leaves its size alone.
        if (data.size() < end) data.resize(end);
        std::copy(written->bytes.begin(), written->bytes.end(),
                  data.begin() + static_cast<std::ptrdiff_t>(written->offset));
    } else if (const auto* truncated = std::get_if<Truncated>(&call)) {
        data.resize(truncated->size);
    }
}

bool kept(std::uint32_t keptCalls, std::size_t index) {
    return ((keptCalls >> index) & 1u) != 0;
}

// Walking back from the cut, a change is durable once a barrier that
// covers it was seen.
std::vector<bool> durableBefore(const std::vector<Call>& calls, std::size_t cut) {
    std::vector<bool> durable(cut, false);
    bool directorySyncedAfter = false;
    std::set<InodeId> syncedAfter;
    // For create #2, write #2, fsync #2, write #2 and a cut at 4, the result is false, true,
    // false, false: the create awaits a directory sync and the last write has no sync after it. A
    // barrier covers all earlier changes of its kind, so the durable changes come first within one
    // file's data, and likewise among the directory changes.
    for (std::size_t i = cut; i-- > 0;) {
        const Call& call = calls[i];
        if (std::holds_alternative<DirectorySynced>(call)) directorySyncedAfter = true;
        if (const auto* synced = std::get_if<FileSynced>(&call)) syncedAfter.insert(synced->inode);
        if (isDirectoryChange(call)) durable[i] = directorySyncedAfter;
        if (const InodeId inode = dataChangeOf(call)) durable[i] = syncedAfter.contains(inode);
    }
    return durable;
}

// The pending calls less the writes to files that no name reaches, with or
// without the pending changes: whether they reached the device cannot matter.
std::vector<std::size_t> visible(const std::vector<Call>& calls,
                                 const std::map<std::string, InodeId>& durableNames,
                                 const std::vector<std::size_t>& pending) {
    // Renames and exchanges move inodes that already have a name, so the durable names and the
    // pending creates together cover every inode a subset can reach.
    std::set<InodeId> reachable;
    for (const auto& [name, inode] : durableNames) reachable.insert(inode);
    for (const std::size_t i : pending) {
        if (const auto* created = std::get_if<Created>(&calls[i])) reachable.insert(created->inode);
    }
    std::vector<std::size_t> seen;
    for (const std::size_t i : pending) {
        const InodeId inode = dataChangeOf(calls[i]);
        // Opens, closes and barriers were dropped by analyse, so inode 0 here means a directory
        // change, which stays pending.
        if (inode == 0 || reachable.contains(inode)) seen.push_back(i);
    }
    return seen;
}

}  // namespace

PowerCutStates::Cut PowerCutStates::analyse(std::size_t cut) const {
    const auto& calls = recording_.calls;
    const auto durable = durableBefore(calls, cut);
    Cut result;
    result.durable.names = snapshotInodes(recording_.snapshot);
    for (const auto& [name, inode] : result.durable.names) {
        result.durable.data[inode] = recording_.snapshot.files.at(name);
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < cut; ++i) {
        const Call& call = calls[i];
        if (!changesSomething(call) || isBarrier(call)) continue;
        if (!durable[i]) {
            candidates.push_back(i);
            continue;
        }
        // Durable changes go in ahead of pending ones, even those made earlier. That keeps the
        // outcome, because names and each file's data are independent, and within each the durable
        // changes precede the pending ones.
        applyToNames(result.durable.names, call);
        if (const InodeId inode = dataChangeOf(call)) {
            // A file synced before its directory gets its data here although no name may reach it
            // yet; a subset that keeps its create brings the data into view.
            applyToData(result.durable.data[inode], call);
            ++result.durable.durableWrites[inode];
        }
    }
    result.pending = visible(calls, result.durable.names, candidates);
    return result;
}

std::vector<std::size_t> PowerCutStates::pending(std::size_t cut) const {
    return analyse(cut).pending;
}

// Name a on inode 3 with two durable data changes and pending call 7 kept gives a, a zero byte,
// "3@2+7" and a newline. The durable changes are the file's first ones, so their count identifies
// them, and call indexes mean the same at every cut. Once call 7 is durable the key becomes "3@3";
// the content hash then finds the equal image.
std::string PowerCutStates::layoutKey(const Cut& cut, const std::map<std::string, InodeId>& names,
                                      std::uint32_t keptCalls) const {
    std::string key;
    for (const auto& [name, inode] : names) {
        const auto durableWrites = cut.durable.durableWrites.find(inode);
        key += name + '\0' + std::to_string(inode) + '@' +
               std::to_string(
                   durableWrites == cut.durable.durableWrites.end() ? 0 : durableWrites->second);
        for (std::size_t j = 0; j < cut.pending.size(); ++j) {
            if (kept(keptCalls, j) && dataChangeOf(recording_.calls[cut.pending[j]]) == inode) {
                key += '+' + std::to_string(cut.pending[j]);
            }
        }
        key += '\n';
    }
    return key;
}

DirectoryImage PowerCutStates::materialise(const Cut& cut,
                                           const std::map<std::string, InodeId>& names,
                                           std::uint32_t keptCalls) const {
    DirectoryImage image;
    for (const auto& [name, inode] : names) {
        const auto durableData = cut.durable.data.find(inode);
        // A file that was created but has no durable data change has no entry, and starts out
        // empty.
        auto data = durableData == cut.durable.data.end() ? platform::Bytes{} : durableData->second;
        for (std::size_t j = 0; j < cut.pending.size(); ++j) {
            const Call& call = recording_.calls[cut.pending[j]];
            if (kept(keptCalls, j) && dataChangeOf(call) == inode) applyToData(data, call);
        }
        image.files.emplace(name, std::move(data));
    }
    return image;
}

std::vector<PowerCutStates::State> PowerCutStates::statesAt(std::size_t cut,
                                                            const Discovered& discovered) {
    const Cut analysed = analyse(cut);
    if (analysed.pending.size() > kMostPending) {
        throw std::length_error("cut " + std::to_string(cut) + " leaves " +
                                std::to_string(analysed.pending.size()) +
                                " calls pending; at most " + std::to_string(kMostPending) +
                                " are explored: make the run smaller");
    }
    std::vector<State> states;
    std::set<std::size_t> seen;
    // The limit checked above keeps this shift, and the bit indexes in kept, within 32 bits: 14
    // pending calls give 16384 subsets.
    const std::uint32_t combinations = 1u << analysed.pending.size();
    for (std::uint32_t keptCalls = 0; keptCalls < combinations; ++keptCalls) {
        auto names = analysed.durable.names;
        for (std::size_t j = 0; j < analysed.pending.size(); ++j) {
            if (kept(keptCalls, j)) applyToNames(names, recording_.calls[analysed.pending[j]]);
        }
        const auto key = layoutKey(analysed, names, keptCalls);
        auto layout = byLayout_.find(key);
        if (layout == byLayout_.end()) {
            const auto image = materialise(analysed, names, keptCalls);
            // The size is read before the insertion, so ids run 0, 1, 2 and so on without gaps.
            const auto [content, isNew] = byContent_.try_emplace(hashOf(image), byContent_.size());
            if (isNew) discovered(content->second, image);
            layout = byLayout_.emplace(key, content->second).first;
        }
        // Several subsets may lead to one state. The first in counting order, which starts with
        // nothing kept, supplies the mask reported for it.
        if (seen.insert(layout->second).second) states.push_back({layout->second, keptCalls});
    }
    return states;
}

}  // namespace kelvorn::testing::crash

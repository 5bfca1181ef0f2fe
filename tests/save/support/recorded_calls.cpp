/*
 * Sorts recorded calls by kind, numbers a snapshot's files and renders calls as text. The queries
 * look only at which alternative the variant holds, so a rename counts as a directory change even
 * when both names are equal.
 */
#include "recorded_calls.hpp"

namespace kelvorn::testing::crash {

namespace {

// Joins the lambdas into one visitor; a call type added to the variant without a handler here
// fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

bool isDirectoryChange(const Call& call) {
    return std::holds_alternative<Created>(call) || std::holds_alternative<Renamed>(call) ||
           std::holds_alternative<Exchanged>(call) || std::holds_alternative<Unlinked>(call);
}

InodeId dataChangeOf(const Call& call) {
    if (const auto* written = std::get_if<Written>(&call)) return written->inode;
    if (const auto* truncated = std::get_if<Truncated>(&call)) return truncated->inode;
    // Files are numbered from 1, so 0 is free to mean none.
    return 0;
}

// Syncs count too: they alter no content but decide what a power cut must keep.
bool changesSomething(const Call& call) {
    return !std::holds_alternative<Opened>(call) && !std::holds_alternative<Closed>(call);
}

std::map<std::string, InodeId> snapshotInodes(const DirectoryImage& snapshot) {
    std::map<std::string, InodeId> names;
    for (const auto& [name, bytes] : snapshot.files) {
        // The size is read before the insertion and the map iterates in name order, so files a and
        // b get 1 and 2.
        names.emplace(name, static_cast<InodeId>(names.size()) + 1);
    }
    return names;
}

std::string inodeName(InodeId id) {
    // Built by append: GCC 12 at -O2 warns (-Wrestrict) on "#" + std::to_string.
    return std::string("#").append(std::to_string(id));
}

std::string describe(const Call& call) {
    return std::visit(
        Overloaded{
            [](const Created& c) { return "create " + c.name + " " + inodeName(c.inode); },
            [](const Renamed& c) { return "rename " + c.from + " -> " + c.to; },
            [](const Exchanged& c) { return "exchange " + c.first + " <-> " + c.second; },
            [](const Unlinked& c) { return "unlink " + c.name; },
            [](const Written& c) {
                // Four bytes at offset 10 of inode 3 read "write #3 [10, +4)": a start and a
                // length, not an end.
                return "write " + inodeName(c.inode) + " [" + std::to_string(c.offset) + ", +" +
                       std::to_string(c.bytes.size()) + ")";
            },
            [](const Truncated& c) {
                return "truncate " + inodeName(c.inode) + " to " + std::to_string(c.size);
            },
            [](const FileSynced& c) { return "fsync " + inodeName(c.inode); },
            [](const DirectorySynced&) { return std::string("fsync directory"); },
            [](const Opened& c) { return "open " + c.name + " flags " + std::to_string(c.flags); },
            [](const Closed& c) { return "close " + c.name; },
        },
        call);
}

}  // namespace kelvorn::testing::crash

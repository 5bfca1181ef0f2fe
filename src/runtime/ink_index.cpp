/*
 * Keeps measured picture extents by file and id, and turns them into tab-separated text and back.
 * Both fresh measurements and parsed lines go through add(), so the two obey the same limits.
 * find() answers only when the caller's hash equals the stored one, which makes extents taken from
 * a different text a miss. parse() throws on the first bad line, while read() turns that into an
 * empty index and a debug line.
 */
#include "runtime/ink_index.hpp"

#include <xxhash.h>

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/bounded_file.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn {

namespace {

constexpr std::string_view kHeader = "kelvorn ink index 1";

// text() escapes nothing, so a tab or line end inside a field would split it when read back.
bool plainField(std::string_view s) {
    return s.find_first_of("\t\r\n") == std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view line, char by) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = line.find(by, from);
        // After the last separator `at` is npos, and substr cuts the oversized length to the end
        // of the line. Empty pieces are kept, so two tabs in a row still make a field.
        out.push_back(line.substr(from, at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

template <class T>
bool readNumber(std::string_view s, T& out, int base = 10) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = [&] {
        if constexpr (std::is_floating_point_v<T>)
            return std::from_chars(s.data(), end, out);
        else
            return std::from_chars(s.data(), end, out, base);
    }();
    // The number must fill the whole field: "12x" stops at the x and is refused. from_chars does
    // accept "inf" and "nan", which add() turns away.
    return !s.empty() && ec == std::errc{} && ptr == end;
}

std::string number(double v) {
    std::array<char, 32> buffer{};
    // The shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return std::string(buffer.data(), end);
}

std::string hex(std::uint64_t v) {
    // 64 bits need at most 16 hex digits, so the buffer cannot run short.
    std::array<char, 16> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, 16);
    return std::string(buffer.data(), end);
}

}  // namespace

std::uint64_t InkIndex::hashOf(std::string_view text) {
    // Unseeded, so the same bytes hash alike in every run, as hashes kept in a file must.
    return XXH3_64bits(text.data(), text.size());
}

void InkIndex::add(const std::string& file, std::uint64_t hash, const std::string& id,
                   Rect extent) {
    if (file.empty() || !plainField(file) || !plainField(id))
        throw InkIndexError("a file or id with a tab or line end");
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.width) ||
        !std::isfinite(extent.height) || extent.width < 0 || extent.height < 0)
        throw InkIndexError(file + " #" + id + ": an extent that is not finite");
    if (entries_ >= kMaxEntries)
        throw InkIndexError("more than " + std::to_string(kMaxEntries) + " entries");
    Entry& entry = files_[file];
    // The first extent of a file sets its hash; later ones must bring the same.
    if (entry.extents.empty()) entry.hash = hash;
    if (entry.hash != hash) throw InkIndexError(file + ": measured from two texts");
    if (!entry.extents.try_emplace(id, extent).second)
        throw InkIndexError(file + " #" + id + ": measured twice");
    // Counted only once the insert has succeeded, so a refused duplicate takes nothing from the
    // limit.
    ++entries_;
}

const InkIndex::Extents* InkIndex::find(std::string_view file, std::uint64_t hash) const {
    const auto it = files_.find(file);
    return it != files_.end() && it->second.hash == hash ? &it->second.extents : nullptr;
}

std::string InkIndex::text() const {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [file, entry] : files_) {
        for (const auto& [id, r] : entry.extents) {
            // The hash is repeated on every line, so each can be parsed alone. Hash 255 with
            // extent {1.5, 0, 20, 8} gives "ff" and "1.5 0 20 8".
            out += file + '\t' + hex(entry.hash) + '\t' + id + '\t' + number(r.x) + ' ' +
                   number(r.y) + ' ' + number(r.width) + ' ' + number(r.height) + '\n';
        }
    }
    return out;
}

InkIndex InkIndex::parse(std::string_view text) {
    if (text.size() > kMaxFileBytes) throw InkIndexError("larger than 4 MiB");
    std::vector<std::string_view> lines = split(text, '\n');
    // text() ends with a line end, which split() returns as one empty last piece. Only that one is
    // dropped; a blank line elsewhere fails the field count.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty() || lines.front() != kHeader)
        throw InkIndexError("line 1: not \"" + std::string(kHeader) + "\"");
    InkIndex index;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        const std::vector<std::string_view> fields = split(lines[n], '\t');
        if (fields.size() != 4) throw InkIndexError(where + "not four fields");
        std::uint64_t hash = 0;
        if (!readNumber(fields[1], hash, 16)) throw InkIndexError(where + "no hash");
        const std::vector<std::string_view> numbers = split(fields[3], ' ');
        std::array<double, 4> v{};
        if (numbers.size() != v.size()) throw InkIndexError(where + "not four numbers");
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!readNumber(numbers[i], v[i])) throw InkIndexError(where + "not a number");
        }
        try {
            index.add(std::string(fields[0]), hash, std::string(fields[2]),
                      {v[0], v[1], v[2], v[3]});
        } catch (const InkIndexError& e) {
            // add() knows nothing of lines, so its message gets the line number here.
            throw InkIndexError(where + e.what());
        }
    }
    return index;
}

InkIndex InkIndex::read(const std::string& path) {
    if (path.empty()) return {};
    const BoundedFile file = readBoundedFile(path, kMaxFileBytes);
    // The art is measured as it is drawn instead, only later.
    const auto ignored = [&path](const std::string& why) {
        debugLog("art: " + path + ": " + why);
        return InkIndex{};
    };
    switch (file.problem) {
        case FileProblem::None:
            break;
        case FileProblem::Missing:
            // A missing file is an ordinary case and is not logged, unlike the problems below.
            return {};
        case FileProblem::NotAFile:
            return ignored("not a file");
        case FileProblem::TooLarge:
            return ignored("larger than 4 MiB");
        case FileProblem::Unreadable:
            return ignored("cannot be read");
    }
    try {
        return parse(file.text);
    } catch (const InkIndexError& e) {
        // Entries read before the bad line are lost too: the index is used whole or not at all.
        return ignored(e.what());
    }
}

}  // namespace kelvorn

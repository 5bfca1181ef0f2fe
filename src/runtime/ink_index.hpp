// Ink extents of art measured ahead of time, by file and by the text it held:
// librsvg takes about as long to measure a detailed picture as to draw it,
// and the first frame would wait for both.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/geometry.hpp"

namespace kelvorn {

class InkIndexError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class InkIndex {
  public:
    // By element id; "" is the whole document.
    using Extents = std::map<std::string, Rect, std::less<>>;
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxEntries = 100000;

    static std::uint64_t hashOf(std::string_view text);

    // Throws InkIndexError naming the line that is not an index entry.
    static InkIndex parse(std::string_view text);
    // An empty index when the file is missing; one that cannot be read as an
    // index is reported in the debug log and gives an empty index as well.
    static InkIndex read(const std::string& path);
    std::string text() const;

    // `file` is the art's path below the art root, without tabs or line ends,
    // as an id is; the extent is finite.
    void add(const std::string& file, std::uint64_t hash, const std::string& id, Rect extent);
    // What was measured of `file` when its text hashed to `hash`; null for a
    // file measured with other text, or never.
    const Extents* find(std::string_view file, std::uint64_t hash) const;
    bool empty() const { return files_.empty(); }

  private:
    struct Entry {
        std::uint64_t hash = 0;
        Extents extents;
    };
    std::map<std::string, Entry, std::less<>> files_;
    std::size_t entries_ = 0;
};

}  // namespace kelvorn

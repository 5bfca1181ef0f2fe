/*
 * Walks CBOR item heads in a loop, keeping open arrays and maps on an explicit stack of how many
 * items each still expects. HeadWalker reads heads and skips payloads, walkString consumes a whole
 * string, and parsableCborShape keeps the stack. It returns false only for the two refused kinds
 * of nesting; as soon as it cannot follow the bytes, it returns true.
 */
#include "save/cbor_shape.hpp"

#include <limits>
#include <optional>
#include <vector>

namespace kelvorn::save {

namespace {

constexpr std::uint64_t kIndefinite = std::numeric_limits<std::uint64_t>::max();

class HeadWalker {
  public:
    explicit HeadWalker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    std::uint8_t next() { return bytes_[position_++]; }

    // The argument of a head whose additional information is given; nothing
    // when the bytes end first or the information is reserved.
    std::optional<std::uint64_t> argument(std::uint8_t info) {
        // Values below 24 are the argument itself; 24 to 27 announce 1, 2, 4 or 8 bytes, highest
        // first. The bytes 19 01 F4 (hex) have information 25, so two bytes follow and give 500.
        if (info < 24) return info;
        if (info == 31) return kIndefinite;
        if (info > 27) return std::nullopt;
        const std::size_t size = std::size_t{1} << (info - 24);
        if (bytes_.size() - position_ < size) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < size; ++index) value = value << 8 | next();
        return value;
    }
    bool skip(std::uint64_t count) {
        // position_ never passes the end, so comparing against the remainder cannot wrap, as
        // adding a huge count to it could.
        if (bytes_.size() - position_ < count) return false;
        position_ += static_cast<std::size_t>(count);
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Item is a complete value, Open a container whose items follow. Unknown ends the walk with true,
// Refused with false.
enum class Step { Item, Open, Unknown, Refused };

// One string, its chunks included.
Step walkString(HeadWalker& walker, std::uint8_t major, std::uint64_t length) {
    if (length != kIndefinite) return walker.skip(length) ? Step::Item : Step::Unknown;
    while (!walker.atEnd()) {
        const std::uint8_t head = walker.next();
        if (head == 0xFF) return Step::Item;
        // Chunks must be of the string's own type, so the test below only sees a chunked string
        // directly inside one of its kind.
        if (head >> 5 != major) return Step::Unknown;
        if ((head & 31) == 31) return Step::Refused;
        const auto chunk = walker.argument(head & 31);
        if (!chunk || !walker.skip(*chunk)) return Step::Unknown;
    }
    return Step::Unknown;
}

}  // namespace

bool parsableCborShape(std::span<const std::uint8_t> bytes, int maxNesting) {
    HeadWalker walker(bytes);
    std::vector<std::uint64_t> itemsLeft;  // of each open array or map
    while (!walker.atEnd()) {
        const std::uint8_t head = walker.next();
        const std::uint8_t major = head >> 5;
        Step step = Step::Item;
        if (head == 0xFF) {
            if (itemsLeft.empty() || itemsLeft.back() != kIndefinite) return true;
            itemsLeft.pop_back();
        } else if (const auto argument = walker.argument(head & 31); !argument) {
            return true;
        } else if (major == 2 || major == 3) {
            step = walkString(walker, major, *argument);
        } else if (major == 4 || major == 5) {
            // Tested before the push, so an empty container counts too: with maxNesting 2, a third
            // level is refused.
            if (static_cast<int>(itemsLeft.size()) >= maxNesting) return false;
            const bool empty = *argument == 0;
            // A map of 3 pairs expects 6 items. An empty container is never pushed, since no item
            // would come to count it down; it is complete at once.
            if (!empty)
                itemsLeft.push_back(*argument == kIndefinite || major == 4 ? *argument
                                                                           : 2 * *argument);
            step = empty ? Step::Item : Step::Open;
        } else if (major == 6) {
            continue;  // a tag: the item follows
        } else if (major == 7 && *argument == kIndefinite) {
            return true;  // a stray break code is the parser's to report
        }
        if (step == Step::Refused) return false;
        if (step == Step::Unknown) return true;
        if (step == Step::Open) continue;
        // An item is complete: count it off its containers.
        while (!itemsLeft.empty() && itemsLeft.back() != kIndefinite) {
            if (--itemsLeft.back() > 0) break;
            itemsLeft.pop_back();
        }
        // The outermost value is complete; bytes after it are not looked at.
        if (itemsLeft.empty()) return true;
    }
    return true;
}

}  // namespace kelvorn::save

/*
 * Adds up lengths along path data and point lists without flattening curves. NumberReader walks
 * the text and yields numbers and flags; pathOutline and pointsOutline keep the current point and
 * add one length per segment. At the first fault both return the length gathered so far with
 * `whole` false, so a caller must look at `whole` before relying on the length.
 */
#include "runtime/svg_outline.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace kelvorn {

namespace {

struct Vec {
    double x = 0, y = 0;
};

double distance(Vec a, Vec b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Numbers and flags of path data, with the separators between them.
class NumberReader {
  public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    void skipSeparators() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == ',' || text_[at_] == '\t' ||
                text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // Steps over separators first, so after a false result peek() and take() see a character that
    // is inside the text and is not a separator. Those two do no bounds check of their own and
    // rely on this call.
    bool atEnd() {
        skipSeparators();
        return at_ == text_.size();
    }
    char peek() const { return text_[at_]; }
    char take() { return text_[at_++]; }

    // Reads the longest number at the current place, so "10-5" gives 10 and then -5 with no
    // separator between them. On failure the position stays in front of the faulty text.
    std::optional<double> number() {
        skipSeparators();
        double value = 0;
        const char* const begin = text_.data() + at_;
        // from_chars reads no leading "+", which path data may have.
        const char* const start = at_ < text_.size() && *begin == '+' ? begin + 1 : begin;
        const auto [end, ec] = std::from_chars(start, text_.data() + text_.size(), value);
        // from_chars also accepts "inf" and "nan", which would spoil every later sum.
        if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
        at_ = static_cast<std::size_t>(end - text_.data());
        return value;
    }
    // An arc's flag, which may stand without a separator before the next number.
    std::optional<double> flag() {
        // Takes exactly one character: in "0110 10" two calls read the flags 0 and 1, and number()
        // then reads 10 and 10.
        skipSeparators();
        if (at_ == text_.size() || (text_[at_] != '0' && text_[at_] != '1')) return std::nullopt;
        return text_[at_++] - '0';
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool isCommand(char c) {
    // Setting bit 0x20 turns an ASCII capital into its lower-case letter, so one case serves both
    // forms of a command.
    switch (c | 0x20) {
        case 'm':
        case 'z':
        case 'l':
        case 'h':
        case 'v':
        case 'c':
        case 's':
        case 'q':
        case 't':
        case 'a':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Each pass of the loop handles one command with one group of arguments. `at` is the current point
// and `start` the beginning of the subpath, to which Z returns.
OutlineBound pathOutline(std::string_view d) {
    NumberReader in(d);
    Vec at, start, control;  // `control`: the last one, for S and T
    double length = 0;
    char command = 0;
    while (!in.atEnd()) {
        // Without a new letter the last command repeats, so "L1 1 2 2" draws two lines. Numbers
        // before any command or after Z have nothing to repeat and end the reading.
        if (isCommand(in.peek())) {
            command = in.take();
        } else if (command == 0 || (command | 0x20) == 'z') {
            return {length, false};
        }
        const bool relative = command >= 'a';
        // Relative points count from `at`, which stays at the segment's start until the whole
        // segment is read; the control points and end of a relative curve thus share one origin.
        const auto point = [&in, &at, relative]() -> std::optional<Vec> {
            const auto x = in.number();
            const auto y = x ? in.number() : std::nullopt;
            if (!y) return std::nullopt;
            return relative ? Vec{at.x + *x, at.y + *y} : Vec{*x, *y};
        };
        Vec to = at;
        Vec lastControl = at;
        switch (command | 0x20) {
            // The closing line counts towards the length. `continue` skips the update after the
            // switch, which would put `at` back to the old point.
            case 'z':
                length += distance(at, start);
                at = control = start;
                continue;
            case 'm': {
                const auto p = point();
                if (!p) return {length, false};
                at = start = control = *p;
                command = relative ? 'l' : 'L';  // pairs after a move are lines
                continue;
            }
            case 'l': {
                const auto p = point();
                if (!p) return {length, false};
                to = *p;
                length += distance(at, to);
                break;
            }
            case 'h':
            case 'v': {
                const auto n = in.number();
                if (!n) return {length, false};
                const bool across = (command | 0x20) == 'h';
                to = across ? Vec{relative ? at.x + *n : *n, at.y}
                            : Vec{at.x, relative ? at.y + *n : *n};
                length += distance(at, to);
                break;
            }
            case 'c':
            case 's':
            case 'q':
            case 't': {
                const char c = command | 0x20;
                // S and T take the previous control point mirrored; its
                // distance from the start equals that point's.
                const Vec mirrored{2 * at.x - control.x, 2 * at.y - control.y};
                // C reads three points here, S and Q two, T one. For Q and T `second` is the same
                // point as `first`, so the middle distance below is 0.
                std::optional<Vec> first = (c == 'c' || c == 'q') ? point() : mirrored;
                std::optional<Vec> second = (c == 'c' || c == 's') && first ? point() : first;
                const std::optional<Vec> end = second ? point() : std::nullopt;
                if (!end) return {length, false};
                // A Bézier curve is never longer than its control polygon. From (0, 0), "C0 3 4 3
                // 4 0" adds 3 + 4 + 3 = 10.
                length +=
                    distance(at, *first) + distance(*first, *second) + distance(*second, *end);
                to = *end;
                lastControl = *second;
                break;
            }
            case 'a': {
                // Each read happens only if the one before it succeeded, so the single test of `p`
                // covers all seven values. The rotation and the flags are read only to get past
                // them; the length does not use them.
                const auto rx = in.number();
                const auto ry = rx ? in.number() : std::nullopt;
                const auto turn = ry ? in.number() : std::nullopt;
                const auto large = turn ? in.flag() : std::nullopt;
                const auto sweep = large ? in.flag() : std::nullopt;
                const auto p = sweep ? point() : std::nullopt;
                if (!p) return {length, false};
                to = *p;
                const double radius = std::max({std::abs(*rx), std::abs(*ry), distance(at, to)});
                length += 2 * std::numbers::pi * radius;
                break;
            }
        }
        at = to;
        control = lastControl;
    }
    return {length, true};
}

// A coordinate without its partner counts as a fault. For "0,0 3,0 3,4" the length is 3 + 4 = 7,
// and 12 when closed, since the edge back to the first point adds 5.
OutlineBound pointsOutline(std::string_view points, bool closed) {
    NumberReader in(points);
    double length = 0;
    Vec first, at;
    bool any = false;
    while (!in.atEnd()) {
        const auto x = in.number();
        const auto y = x ? in.number() : std::nullopt;
        if (!y) return {length, false};
        const Vec p{*x, *y};
        if (any) length += distance(at, p);
        if (!any) first = p;
        at = p;
        any = true;
    }
    if (closed && any) length += distance(at, first);
    return {length, true};
}

}  // namespace kelvorn

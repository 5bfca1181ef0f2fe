// Reading the save record: the one place that decides what a stored value
// is worth to a reader.
//
// A reader takes a stored value only when it is present, is not the empty
// text, is not zero and passes the reader's test; in every other case the
// reader keeps its default. A stored 0, an empty text and an absent key
// therefore read alike. Int readers truncate a stored real toward zero.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "save/value.hpp"

namespace kelvorn::save {

// The test a stored number must pass: an interval, each end open or closed.
struct Accept {
    double low;
    double high;
    bool lowIncluded = true;
    bool highIncluded = true;

    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    static constexpr Accept any() { return {-kUnbounded, kUnbounded}; }
    static constexpr Accept atLeast(double bound) { return {bound, kUnbounded}; }
    static constexpr Accept above(double bound) { return {bound, kUnbounded, false, true}; }
    static constexpr Accept between(double lowest, double highest) { return {lowest, highest}; }
    static constexpr Accept only(double exact) { return {exact, exact}; }

    constexpr bool passes(double number) const {
        const bool aboveLow = lowIncluded ? number >= low : number > low;
        const bool belowHigh = highIncluded ? number <= high : number < high;
        return aboveLow && belowHigh;
    }
};

// A key read as an int: its name, what an absent, empty or zero value reads
// as, and the test a stored value must pass.
struct IntKey {
    std::string name;
    std::int32_t fallback = 0;
    Accept accept = Accept::any();
};

struct RealKey {
    std::string name;
    double fallback = 0.0;
    Accept accept = Accept::any();
};

std::int32_t readInt(const Record& record, std::string_view key, std::int32_t fallback,
                     Accept accept = Accept::any());
double readReal(const Record& record, std::string_view key, double fallback,
                Accept accept = Accept::any());
// A text value, or the fallback for anything else (an empty text included).
std::string readText(const Record& record, std::string_view key, std::string fallback = {});

inline std::int32_t read(const Record& record, const IntKey& key) {
    return readInt(record, key.name, key.fallback, key.accept);
}
inline double read(const Record& record, const RealKey& key) {
    return readReal(record, key.name, key.fallback, key.accept);
}

// A stored number as a real, without the reading convention; nothing for a
// value that is not a number.
std::optional<double> numberOf(const Value& value);

}  // namespace kelvorn::save

#include "save/record_read.hpp"

#include <cmath>
#include <limits>

namespace kelvorn::save {

std::optional<double> numberOf(const Value& value) {
    if (const auto* number = value.asInt()) return static_cast<double>(*number);
    if (const auto* number = value.asReal()) return *number;
    return std::nullopt;
}

namespace {

// The stored number a reader may take, or nothing when the reader keeps its
// default. Texts, arrays and objects never count as numbers; NaN counts as
// zero, as it is false wherever the game tests a value.
std::optional<double> storedNumber(const Record& record, std::string_view key) {
    const auto found = record.find(key);
    if (found == record.end()) return std::nullopt;
    const auto number = numberOf(found->second);
    if (!number || std::isnan(*number) || *number == 0.0) return std::nullopt;
    return number;
}

}  // namespace

std::int32_t readInt(const Record& record, std::string_view key, std::int32_t fallback,
                     Accept accept) {
    const auto number = storedNumber(record, key);
    if (!number) return fallback;
    const double truncated = std::trunc(*number);
    // Beyond the int range there is no int to give; such a value fails every test.
    if (truncated < std::numeric_limits<std::int32_t>::min() ||
        truncated > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    // A real that truncates to 0 reads like a stored 0.
    if (truncated == 0.0 || !accept.passes(truncated)) return fallback;
    return static_cast<std::int32_t>(truncated);
}

double readReal(const Record& record, std::string_view key, double fallback, Accept accept) {
    const auto number = storedNumber(record, key);
    if (!number || !accept.passes(*number)) return fallback;
    return *number;
}

std::string readText(const Record& record, std::string_view key, std::string fallback) {
    const auto found = record.find(key);
    if (found == record.end()) return fallback;
    const auto* text = found->second.asText();
    if (text == nullptr || text->empty()) return fallback;
    return *text;
}

}  // namespace kelvorn::save

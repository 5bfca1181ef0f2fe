// The save record as JSON, for people: the support tool and the headless
// driver print and read it in this form.
//
// Ints become JSON integers and reals JSON numbers with a fraction or an
// exponent, so a record survives the trip through JSON text unchanged (3
// stays an int, 3.0 stays a real). An "other" object has no JSON form and
// is written as null.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "save/value.hpp"

namespace kelvorn::save {

nlohmann::json toJson(const Value& value);
nlohmann::json toJson(const Record& record);

// A record read back from JSON text, or why it cannot be one.
struct FromJson {
    std::optional<Record> record;
    std::string error;  // empty when the record is there
};

// Accepts an object whose values are ints within the 32-bit range, finite
// reals, texts, nulls and arrays of these, within the read limits. Anything
// else (true and false, nested objects, numbers out of range, text that is
// not JSON) is refused with a message that names the key where there is one.
FromJson recordFromJsonText(std::string_view text);

}  // namespace kelvorn::save

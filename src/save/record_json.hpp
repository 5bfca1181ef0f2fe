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

#include "save/value.hpp"

namespace kelvorn::save {

nlohmann::json toJson(const Value& value);
nlohmann::json toJson(const Record& record);

// A value or record read back from JSON, or why it cannot be one.
struct FromJson {
    std::optional<Record> record;
    std::string error;  // empty when the record is there
};

// Accepts an object whose values are ints within the 32-bit range, reals,
// texts, nulls and arrays of these. Anything else (true and false, nested
// objects, binary data, ints out of range) is refused with a message that
// names the key.
FromJson recordFromJson(const nlohmann::json& json);

struct ValueFromJson {
    std::optional<Value> value;
    std::string error;
};
ValueFromJson valueFromJson(const nlohmann::json& json);

}  // namespace kelvorn::save

// One value of the save record, and the record itself.
//
// A value is a 32-bit int, a 64-bit real, a text, null, an array of values
// (nested to any depth) or an opaque "other" object. Copying a value copies
// arrays element by element but shares an "other" object: the game may keep
// objects it cannot serialize in the record, and a copy must not clone them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelvorn::save {

// Base of anything the record holds that is not a number, text, null or array.
class OtherValue {
  public:
    virtual ~OtherValue() = default;
};

class Value;
using Array = std::vector<Value>;
using Other = std::shared_ptr<const OtherValue>;

class Value {
  public:
    enum class Kind { Null, Int, Real, Text, Array, Other };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(std::int32_t number) : held_(number) {}
    Value(double number) : held_(number) {}
    Value(std::string text) : held_(std::move(text)) {}
    Value(const char* text) : held_(std::string(text)) {}
    Value(Array elements) : held_(std::move(elements)) {}
    Value(Other object) : held_(std::move(object)) {}
    // A flag stored as true would read back as something else; the game
    // stores its flags as the ints 0 and 1.
    Value(bool) = delete;

    Kind kind() const { return static_cast<Kind>(held_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    const std::int32_t* asInt() const { return std::get_if<std::int32_t>(&held_); }
    const double* asReal() const { return std::get_if<double>(&held_); }
    const std::string* asText() const { return std::get_if<std::string>(&held_); }
    const Array* asArray() const { return std::get_if<Array>(&held_); }
    Array* asArray() { return std::get_if<Array>(&held_); }
    const Other* asOther() const { return std::get_if<Other>(&held_); }

    // Ints and reals differ even when numerically equal: a stored 3 and a
    // stored 3.0 are different records. Other objects compare by identity.
    friend bool operator==(const Value&, const Value&) = default;

  private:
    std::variant<std::monostate, std::int32_t, double, std::string, Array, Other> held_;
};

// The flat record: text keys to values. Ordered so that a record always
// serializes to the same bytes.
using Record = std::map<std::string, Value, std::less<>>;

}  // namespace kelvorn::save

#include "save/record_json.hpp"

#include <cstdint>
#include <limits>

namespace kelvorn::save {

nlohmann::json toJson(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Int:
            return *value.asInt();
        case Value::Kind::Real:
            return *value.asReal();
        case Value::Kind::Text:
            return *value.asText();
        case Value::Kind::Array: {
            auto elements = nlohmann::json::array();
            for (const auto& element : *value.asArray()) elements.push_back(toJson(element));
            return elements;
        }
        case Value::Kind::Null:
        case Value::Kind::Other:
            break;
    }
    return nullptr;
}

nlohmann::json toJson(const Record& record) {
    auto object = nlohmann::json::object();
    for (const auto& [key, value] : record) object[key] = toJson(value);
    return object;
}

namespace {

constexpr std::int64_t kIntLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntHighest = std::numeric_limits<std::int32_t>::max();

ValueFromJson refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

ValueFromJson valueFromJson(const nlohmann::json& json) {
    using Type = nlohmann::json::value_t;
    switch (json.type()) {
        case Type::null:
            return {Value(), {}};
        case Type::number_integer: {
            const auto number = json.get<std::int64_t>();
            if (number < kIntLowest || number > kIntHighest) {
                return refused("the integer " + json.dump() + " does not fit in 32 bits");
            }
            return {Value(static_cast<std::int32_t>(number)), {}};
        }
        case Type::number_unsigned: {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(kIntHighest)) {
                return refused("the integer " + json.dump() + " does not fit in 32 bits");
            }
            return {Value(static_cast<std::int32_t>(number)), {}};
        }
        case Type::number_float:
            return {Value(json.get<double>()), {}};
        case Type::string:
            return {Value(json.get<std::string>()), {}};
        case Type::array: {
            Array elements;
            elements.reserve(json.size());
            for (std::size_t index = 0; index < json.size(); ++index) {
                auto element = valueFromJson(json[index]);
                if (!element.value) {
                    return refused("element " + std::to_string(index) + ": " + element.error);
                }
                elements.push_back(std::move(*element.value));
            }
            return {Value(std::move(elements)), {}};
        }
        case Type::boolean:
            return refused("true and false are not a value type of the record (use 1 and 0)");
        case Type::object:
            return refused("a nested object is not a value type of the record");
        case Type::binary:
            return refused("binary data is not a value type of the record");
        case Type::discarded:
            break;
    }
    return refused("unknown value type");
}

FromJson recordFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return {std::nullopt, "the record must be a JSON object"};
    Record record;
    for (const auto& [key, element] : json.items()) {
        auto value = valueFromJson(element);
        if (!value.value) return {std::nullopt, "key \"" + key + "\": " + value.error};
        record.emplace(key, std::move(*value.value));
    }
    return {std::move(record), {}};
}

}  // namespace kelvorn::save

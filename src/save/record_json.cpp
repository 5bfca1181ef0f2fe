/*
 * Converts records to JSON trees and reads them back from JSON text, leaving the checks on
 * incoming text to the value parser.
 */
#include "save/record_json.hpp"

#include "save/value_parser.hpp"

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
            // Starting from an explicit array keeps an empty one as [] instead of null; the
            // record's object below does the same for {}.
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

FromJson recordFromJsonText(std::string_view text) {
    auto parsed = parseJsonRecord(text);
    // On failure the parser's message is passed on and no partial record is returned.
    if (!parsed.record) return {std::nullopt, std::move(parsed.error)};
    return {std::move(parsed.record), {}};
}

}  // namespace kelvorn::save

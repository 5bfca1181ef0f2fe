/*
 * Turns CBOR bytes or JSON text into a record or a single value by feeding nlohmann's SAX events
 * to a Builder. Each entry point checks the size first, and CBOR also passes a shape check before
 * the parser runs. Scalars and finished arrays go through put, which files them in the innermost
 * open array, the single value or the record. The first refusal stores its message and stops the
 * parser; the take methods then hand out either the whole result or that message. A Builder holds
 * the state of one parse and is not reused.
 */
#include "save/value_parser.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "save/cbor_shape.hpp"
#include "save/read_limits.hpp"

namespace kelvorn::save {

namespace {

using json = nlohmann::json;

enum class Syntax { Cbor, Json };
enum class Shape { Record, Value };

// Receives the parser's events and builds the value. Returning false stops
// the parser at once, which is what keeps a deep input off the stack.
class Builder {
  public:
    // A single value is an entry of a record: the record is its first level.
    Builder(Syntax syntax, Shape shape)
        : syntax_(syntax), shape_(shape), depth_(shape == Shape::Value ? 1 : 0) {}

    bool null() { return put(Value()); }
    bool boolean(bool) {
        return refuse("true and false are not a value type of the record (use 1 and 0)");
    }
    bool number_integer(json::number_integer_t number) {
        // CBOR's negative integers are -1 - n; the parser wraps an n beyond
        // 2^63 round to a non-negative number, which no real input gives.
        if (syntax_ == Syntax::Cbor && number >= 0) {
            return refuse("a negative integer below -2^63 does not fit in 32 bits");
        }
        return putInteger(number);
    }
    bool number_unsigned(json::number_unsigned_t number) {
        // Compared unsigned and before the cast: 2^32 + 5 would otherwise narrow to 5 and be
        // stored as a valid number.
        if (number > static_cast<json::number_unsigned_t>(kIntHighest))
            return tooBig(std::to_string(number));
        return put(Value(static_cast<std::int32_t>(number)));
    }
    bool number_float(json::number_float_t number, const std::string& written) {
        // JSON integers too long for 64 bits come here as reals; they were
        // written as integers and are refused as integers.
        if (syntax_ == Syntax::Json && written.find_first_of(".eE") == std::string::npos) {
            // The syntax test is needed because nlohmann passes an empty text with CBOR reals,
            // which would all look like integers here.
            return tooBig(written);
        }
        // CBOR can encode infinities and NaN; JSON text has no spelling for them.
        if (!std::isfinite(number)) return refuse("a number that is not finite");
        return put(Value(number));
    }
    bool string(std::string& text) { return put(Value(std::move(text))); }
    bool binary(json::binary_t&) { return refuse("binary data is not a value type of the record"); }

    bool start_object(std::size_t) {
        // started_ tells the outermost object from a nested one. With Shape::Value an object is
        // refused at any level.
        if (shape_ == Shape::Record && !started_) {
            started_ = true;
            depth_ = 1;
            return true;
        }
        return refuse("a nested object is not a value type of the record");
    }
    // Only remembers the name; the entry is made when its value reaches put. The key stays set
    // while an array under it is read, so refuse can still name it.
    bool key(std::string& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        depth_ = 0;
        return true;
    }
    bool start_array(std::size_t) {
        if (shape_ == Shape::Record && !started_) return refuse(notARecord());
        // The record is level 1, so an array directly under a key is level 2. The test runs before
        // the array is opened, leaving open_ and depth_ unchanged on refusal.
        if (depth_ + 1 > kMaxNesting) {
            return refuse("values nested deeper than " + std::to_string(kMaxNesting) + " levels");
        }
        started_ = true;
        ++depth_;
        open_.emplace_back();
        return true;
    }
    // The array leaves open_ before put runs, so it lands in its parent. In [[1],2] the inner
    // array is popped, then appended to the outer one, which is now the innermost open array.
    bool end_array() {
        Array elements = std::move(open_.back());
        open_.pop_back();
        --depth_;
        return put(Value(std::move(elements)));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // nlohmann reports a cut-off input and trailing bytes alike as 110;
        // only the message tells them apart.
        endedEarly_ =
            error.id == 110 && std::string_view(error.what()).find("unexpected end of input") !=
                                   std::string_view::npos;
        // A refusal recorded earlier keeps its message.
        if (error_.empty()) error_ = error.what();
        return false;
    }

    ParsedRecord takeRecord(bool parsed) {
        // Entries gathered before a failure are dropped, so the caller gets a complete record or
        // none.
        if (!parsed || !error_.empty() || !started_) return {std::nullopt, failure(), endedEarly_};
        return {std::move(record_), {}, false};
    }
    ParsedValue takeValue(bool parsed) {
        // A parsed null still fills value_ with a null Value; only an empty optional means
        // failure.
        if (!parsed || !error_.empty() || !value_) return {std::nullopt, failure()};
        return {std::move(value_), {}};
    }

  private:
    static constexpr std::int64_t kIntLowest = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kIntHighest = std::numeric_limits<std::int32_t>::max();

    bool putInteger(std::int64_t number) {
        if (number < kIntLowest || number > kIntHighest) return tooBig(std::to_string(number));
        return put(Value(static_cast<std::int32_t>(number)));
    }
    bool tooBig(const std::string& written) {
        return refuse("the integer " + written + " does not fit in 32 bits");
    }

    bool put(Value value) {
        // Arrays count as well as their elements: [[1],2] uses four of the allowed values.
        if (++values_ > kMaxValues) {
            return refuse("more than " + std::to_string(kMaxValues) + " values");
        }
        if (!open_.empty()) {
            open_.back().push_back(std::move(value));
            return true;
        }
        if (shape_ == Shape::Value) {
            started_ = true;
            value_ = std::move(value);
            return true;
        }
        // A bare scalar, such as the JSON text 5, gets here before any object has started.
        if (!started_) return refuse(notARecord());
        // When a key occurs twice, the later value wins.
        record_.insert_or_assign(key_, std::move(value));
        return true;
    }

    // Keeps the first reason and prefixes where it arose. For {"a":[1,true]} the open array
    // already holds one element, so the message starts with key "a", element 1: positions count
    // from 0, and only the innermost array's is given.
    bool refuse(std::string why) {
        if (error_.empty()) {
            const bool inRecord = shape_ == Shape::Record && started_ && depth_ >= 1;
            std::string where = inRecord ? "key \"" + key_ + "\"" : "";
            if (!open_.empty()) {
                where += (where.empty() ? "" : ", ") + std::string("element ") +
                         std::to_string(open_.back().size());
            }
            error_ = where.empty() ? std::move(why) : where + ": " + why;
        }
        return false;
    }
    std::string notARecord() const {
        return syntax_ == Syntax::Json ? "the record must be a JSON object"
                                       : "the record must be a map of keys to values";
    }
    std::string failure() const { return error_.empty() ? "no value was read" : error_; }

    Syntax syntax_;
    Shape shape_;
    bool started_ = false;
    int depth_;
    std::size_t values_ = 0;
    std::string key_;
    // Arrays begun but not ended, outermost first; put appends to the last.
    std::vector<Array> open_;
    Record record_;
    std::optional<Value> value_;
    std::string error_;
    bool endedEarly_ = false;
};

// The shape check is used as a plain yes or no, so the message names both causes.
std::string unparsable() {
    return "strings chunked inside chunked strings, or values nested deeper than " +
           std::to_string(kMaxNesting) + " levels";
}

std::string tooLarge(std::size_t size) {
    return std::to_string(size) + " bytes is more than a record may hold (" +
           std::to_string(kMaxRecordBytes) + ")";
}

}  // namespace

ParsedRecord parseCborRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxRecordBytes) return {std::nullopt, tooLarge(bytes.size())};
    // Must precede sax_parse: nlohmann reads chunks inside chunked strings recursively without
    // sending an event, so Builder would have no chance to stop it.
    if (!parsableCborShape(bytes, kMaxNesting)) return {std::nullopt, unparsable()};
    Builder builder(Syntax::Cbor, Shape::Record);
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &builder,
                                        json::input_format_t::cbor, /*strict=*/true);
    return builder.takeRecord(parsed);
}

ParsedValue parseCborValue(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxRecordBytes) return {std::nullopt, tooLarge(bytes.size())};
    if (!parsableCborShape(bytes, kMaxNesting)) return {std::nullopt, unparsable()};
    // Shape::Value starts at depth 1, so an array gets the same nesting allowance here as under a
    // key of a record.
    Builder builder(Syntax::Cbor, Shape::Value);
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &builder,
                                        json::input_format_t::cbor, /*strict=*/true);
    return builder.takeValue(parsed);
}

ParsedRecord parseJsonRecord(std::string_view text) {
    if (text.size() > kMaxRecordBytes) return {std::nullopt, tooLarge(text.size())};
    // No shape check is needed for JSON: nlohmann's text parser tracks nesting on its own heap
    // stack, and Builder's depth limit ends it.
    Builder builder(Syntax::Json, Shape::Record);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    return builder.takeRecord(parsed);
}

}  // namespace kelvorn::save

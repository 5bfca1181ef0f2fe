/*
 * Turns records and single values into CBOR bytes and back. Encoding goes through an Encoder that
 * keeps its buffer larger than what it has written, so the buffer's size is right only once the
 * Encoder is destroyed; both encoding paths end its life before the bytes are used. Decoding hands
 * the bytes to the value parser and sorts a record's failures into cut off or malformed.
 */
#include "save/record_cbor.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "save/value_parser.hpp"

namespace kelvorn::save {

namespace {

// The encoder writes CBOR directly: a flush serializes the whole record up to
// 72 times a second, and building a JSON tree first would cost more than the
// file write itself. Reading goes through nlohmann's strict CBOR parser,
// event by event (value_parser).
class Encoder {
  public:
    explicit Encoder(platform::Bytes& out) : out_(out) {}
    // Drops the spare room that reserve() added; left in place, it would follow the item as stray
    // bytes.
    ~Encoder() { out_.resize(used_); }
    // A copy would share the buffer but count its own bytes, and its destructor would trim to the
    // wrong length.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Packs the major type into the top three bits and the argument into the shortest form that
    // fits. With major 0, 300 is above 0xFF, so it becomes 19 01 2C.
    void head(std::uint8_t major, std::uint64_t argument) {
        reserve(9);
        const auto type = static_cast<std::uint8_t>(major << 5);
        if (argument < 24) {
            put(static_cast<std::uint8_t>(type | argument));
        } else if (argument <= 0xFF) {
            put(type | 24);
            put(static_cast<std::uint8_t>(argument));
        } else if (argument <= 0xFFFF) {
            put(type | 25);
            bigEndian(argument, 2);
        } else if (argument <= 0xFFFFFFFF) {
            put(type | 26);
            bigEndian(argument, 4);
        } else {
            put(type | 27);
            bigEndian(argument, 8);
        }
    }

    void text(const std::string& text) {
        head(3, text.size());
        reserve(text.size());
        std::memcpy(out_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }

    void value(const Value& value) {
        switch (value.kind()) {
            case Value::Kind::Int: {
                const std::int64_t number = *value.asInt();
                if (number >= 0) {
                    head(0, static_cast<std::uint64_t>(number));
                } else {
                    // CBOR stores a negative number n as -1 - n: -5 becomes argument 4, byte 24.
                    // Unlike plain negation, this cannot overflow for the lowest 64-bit value.
                    head(1, static_cast<std::uint64_t>(-1 - number));
                }
                return;
            }
            case Value::Kind::Real:
                reserve(9);
                put(0xFB);
                bigEndian(std::bit_cast<std::uint64_t>(*value.asReal()), 8);
                return;
            case Value::Kind::Text:
                text(*value.asText());
                return;
            case Value::Kind::Array:
                head(4, value.asArray()->size());
                for (const auto& element : *value.asArray()) this->value(element);
                return;
            case Value::Kind::Null:
            case Value::Kind::Other:
                reserve(1);
                put(0xF6);
                return;
        }
    }

  private:
    // Bytes go straight into the buffer, grown ahead of need: a flush
    // encodes the record up to 72 times a second.
    void reserve(std::size_t more) {
        // At least doubling keeps regrowth rare. A 100-byte text in a 16-byte buffer has a 2-byte
        // head, so 102 bytes are needed and the buffer grows to 358.
        if (used_ + more > out_.size()) out_.resize(std::max(2 * out_.size(), used_ + more + 256));
    }
    // Has no bounds check: the caller must have reserved the room first.
    void put(std::uint8_t byte) { out_[used_++] = byte; }
    void bigEndian(std::uint64_t number, int bytes) {
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
            put(static_cast<std::uint8_t>(number >> shift));
        }
    }

    platform::Bytes& out_;
    std::size_t used_ = 0;
};

}  // namespace

platform::Bytes encodeRecord(const Record& record) {
    platform::Bytes out;
    encodeRecordInto(record, out);
    return out;
}

void encodeRecordInto(const Record& record, platform::Bytes& out) {
    // Opens a reused buffer to its full capacity at once, so that reserve() seldom has to grow it.
    // Old bytes are overwritten from the start.
    out.resize(std::max(out.capacity(), 16 * record.size() + 16));
    Encoder encoder(out);
    encoder.head(5, record.size());
    for (const auto& [key, value] : record) {
        encoder.text(key);
        encoder.value(value);
    }
}

platform::Bytes encodeValue(const Value& value) {
    platform::Bytes out(16);
    // The temporary Encoder dies at the end of this statement, so the buffer is trimmed before it
    // is returned.
    Encoder(out).value(value);
    return out;
}

DecodedRecord decodeRecord(std::span<const std::uint8_t> bytes) {
    auto parsed = parseCborRecord(bytes);
    if (!parsed.record) {
        return {std::nullopt, parsed.endedEarly ? DecodeError::EndOfFile : DecodeError::Malformed,
                std::move(parsed.error)};
    }
    return {std::move(parsed.record), DecodeError::None, {}};
}

std::optional<Value> decodeValue(std::span<const std::uint8_t> bytes) {
    return parseCborValue(bytes).value;
}

}  // namespace kelvorn::save

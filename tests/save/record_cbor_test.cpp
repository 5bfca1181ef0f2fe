// The stored form of the record.
#include "save/record_cbor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "save/record_file.hpp"

namespace kelvorn::save {
namespace {

class Picture final : public OtherValue {};

Record everyKind() {
    return Record{
        {"int", 3},
        {"real", 3.0},
        {"fraction", 9999.99},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"highest", std::numeric_limits<std::int32_t>::max()},
        {"tiny", 1e-300},
        {"text", "石臼のケルヴォン"},
        {"empty", ""},
        {"null", nullptr},
        {"nested", Array{1, 2.5, "x", nullptr, Array{Array{}, Array{-7}}}},
        {"used_mfo_version_no_logx", "1.0.6"},
    };
}

// A flush encodes into the buffer of the last one, which may be longer.
TEST(RecordCbor, EncodingIntoAUsedBufferGivesTheSameBytes) {
    Record large = everyKind();
    for (int i = 0; i < 300; ++i) large["item" + std::to_string(i)] = i * 1.5;
    const Record small{{"konaRyou", 12.5}};
    platform::Bytes buffer;
    encodeRecordInto(large, buffer);
    EXPECT_EQ(buffer, encodeRecord(large));
    encodeRecordInto(small, buffer);
    EXPECT_EQ(buffer, encodeRecord(small));
    encodeRecordFileInto(large, buffer);
    encodeRecordFileInto(small, buffer);
    EXPECT_EQ(buffer, encodeRecordFile(small));
    EXPECT_EQ(decodeRecordFile(buffer).record, small);
}

TEST(RecordCbor, EveryValueKindReadsBackUnchanged) {
    const auto record = everyKind();
    const auto decoded = decodeRecord(encodeRecord(record));
    ASSERT_EQ(decoded.error, DecodeError::None);
    EXPECT_EQ(decoded.record, record);
    EXPECT_NE(decoded.record->at("real").asReal(), nullptr);  // 3.0 stays a real
    EXPECT_NE(decoded.record->at("int").asInt(), nullptr);    // 3 stays an int
    for (const auto& [key, value] : record) {
        EXPECT_EQ(decodeValue(encodeValue(value)), value) << key;
    }
}

TEST(RecordCbor, OtherObjectsAreStoredAsNull) {
    const Record record{{"picture", Other(std::make_shared<Picture>())}};
    EXPECT_EQ(decodeRecord(encodeRecord(record)).record, (Record{{"picture", nullptr}}));
}

// A record cut off at any byte reads as "the file ended", never as a record.
TEST(RecordCbor, EveryCutOffRecordIsAnEndOfFile) {
    const auto bytes = encodeRecord(everyKind());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const platform::Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_EQ(decodeRecord(cut).error, DecodeError::EndOfFile) << length;
    }
}

TEST(RecordCbor, ForeignBytesAreMalformed) {
    auto trailing = encodeRecord({{"a", 1}});
    trailing.push_back(0x00);
    const platform::Bytes cases[] = {
        trailing,
        {0x01},                                           // an int, not a map
        {0xFF, 0x00, 0x13},                               // a stray break code
        {0xA1, 0x61, 'a', 0xF5},                          // true: no value type of the record
        {0xA1, 0x61, 'a', 0xA0},                          // a nested map
        {0xA1, 0x61, 'a', 0x1B, 0, 0, 0, 1, 0, 0, 0, 0},  // an int beyond 32 bits
        platform::Bytes(64, 0x00),                        // zeros, as a power cut may leave
    };
    for (const auto& bytes : cases) EXPECT_EQ(decodeRecord(bytes).error, DecodeError::Malformed);
}

}  // namespace
}  // namespace kelvorn::save

// What the record readers refuse: input nested, sized or numbered beyond
// what a record can hold is an unreadable copy, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "save/read_limits.hpp"
#include "save/record_cbor.hpp"
#include "save/record_file.hpp"
#include "save/record_json.hpp"

namespace kelvorn::save {
namespace {

// {"a": [[[ ... ]]]} with the given number of arrays, as CBOR.
platform::Bytes nestedCborRecord(int arrays) {
    // Made whole, then the head and the innermost array written in: GCC's
    // -Warray-bounds took an insert after a three-byte list for a write
    // past it.
    platform::Bytes bytes(static_cast<std::size_t>(std::max(arrays, 1)) + 3, 0x81);
    bytes[0] = 0xA1;
    bytes[1] = 0x61;
    bytes[2] = 'a';
    bytes[bytes.size() - 1] = 0x80;
    return bytes;
}

std::string nestedJsonRecord(int arrays) {
    return "{\"a\": " + std::string(static_cast<std::size_t>(arrays), '[') +
           std::string(static_cast<std::size_t>(arrays), ']') + "}";
}

TEST(RecordLimits, NestingIsBoundedWhereverARecordIsRead) {
    // The record's map is the first level.
    const int deepest = kMaxNesting - 1;
    EXPECT_TRUE(decodeRecord(nestedCborRecord(deepest)).record);
    EXPECT_TRUE(recordFromJsonText(nestedJsonRecord(deepest)).record);
    for (const int arrays : {deepest + 1, 25'000}) {
        SCOPED_TRACE(arrays);
        const auto cbor = nestedCborRecord(arrays);
        EXPECT_EQ(decodeRecord(cbor).error, DecodeError::Malformed);
        EXPECT_EQ(decodeRecordFile(cbor).error, DecodeError::Malformed);
        const platform::Bytes value(cbor.begin() + 3, cbor.end());  // the bare array, an entry
        EXPECT_FALSE(decodeValue(value));
        const auto json = recordFromJsonText(nestedJsonRecord(arrays));
        EXPECT_FALSE(json.record);
        EXPECT_NE(json.error.find("nested deeper"), std::string::npos) << json.error;
    }
}

// Chunked strings inside chunked strings: the parser would follow them by
// recursion before any value is built.
TEST(RecordLimits, ChunkedStringsInsideChunkedStringsAreRefused) {
    for (const std::uint8_t chunked : {0x5F, 0x7F}) {
        platform::Bytes bytes{0xA1, 0x61, 'a'};
        bytes.insert(bytes.end(), 20'000, chunked);
        EXPECT_EQ(decodeRecord(bytes).error, DecodeError::Malformed);
        EXPECT_FALSE(decodeValue(platform::Bytes(bytes.begin() + 3, bytes.end())));
    }
    // One level of chunks is CBOR as it should be: a text read whole.
    const platform::Bytes chunks{0xA1, 0x61, 'a', 0x7F, 0x62, 'k', 'o', 0x62, 'n', 'a', 0xFF};
    EXPECT_EQ(decodeRecord(chunks).record, (Record{{"a", "kona"}}));
}

TEST(RecordLimits, SizeAndCountAreBounded) {
    platform::Bytes large{0xA1, 0x61, 'a', 0x7A};  // {"a": a text of 2^20 bytes}
    for (int shift = 24; shift >= 0; shift -= 8) {
        large.push_back(static_cast<std::uint8_t>(kMaxRecordBytes >> shift));
    }
    large.resize(large.size() + kMaxRecordBytes, 'x');
    EXPECT_EQ(decodeRecord(large).error, DecodeError::Malformed);

    // {"a": [0, 0, ...]}: the array itself is one of the values.
    const auto zeros = [](std::uint32_t count) {
        platform::Bytes bytes{0xA1, 0x61, 'a', 0x9A};
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(count >> shift));
        bytes.resize(bytes.size() + count, 0x00);
        return bytes;
    };
    const auto most = static_cast<std::uint32_t>(kMaxValues - 1);
    EXPECT_TRUE(decodeRecord(zeros(most)).record);
    EXPECT_EQ(decodeRecord(zeros(most + 1)).error, DecodeError::Malformed);
}

TEST(RecordLimits, NumbersTheRecordCannotHoldAreRefused) {
    struct Case {
        const char* what;
        platform::Bytes cbor;
    };
    const Case cbor[] = {
        // -1 - (2^64 - 16): the parser would wrap it round to 15.
        {"a negative below -2^63",
         {0xA1, 0x61, 'a', 0x3B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"a negative below -2^31", {0xA1, 0x61, 'a', 0x3A, 0x80, 0x00, 0x00, 0x00}},
        {"NaN", {0xA1, 0x61, 'a', 0xF9, 0x7E, 0x00}},
        {"infinity", {0xA1, 0x61, 'a', 0xFA, 0x7F, 0x80, 0x00, 0x00}},
    };
    for (const auto& [what, bytes] : cbor) {
        EXPECT_EQ(decodeRecord(bytes).error, DecodeError::Malformed) << what;
    }
    EXPECT_EQ(decodeRecord(platform::Bytes{0xA1, 0x61, 'a', 0x3A, 0x7F, 0xFF, 0xFF, 0xFF}).record,
              (Record{{"a", std::numeric_limits<std::int32_t>::min()}}));

    for (const char* json : {R"({"charaNum": 100000000000000000000000})", R"({"comp": 1e400})",
                             R"({"comp": -1e400})", R"({"a": [1, 18446744073709551616]})"}) {
        const auto refused = recordFromJsonText(json);
        EXPECT_FALSE(refused.record) << json;
        EXPECT_FALSE(refused.error.empty());
    }
    EXPECT_EQ(recordFromJsonText(R"({"comp": 1e23})").record, (Record{{"comp", 1e23}}));
}

// One flipped bit anywhere in a sealed file is found, and a file from
// before the seal still reads.
TEST(RecordFile, EveryFlippedBitIsFoundAndUnsealedFilesStillRead) {
    const Record record{{"konaRyou", 1234.5}, {"item3", 2}, {"savelastIterator", 57}};
    const auto sealed = encodeRecordFile(record);
    ASSERT_EQ(decodeRecordFile(sealed).record, record);
    EXPECT_EQ(decodeRecordFile(encodeRecord(record)).record, record);
    for (std::size_t byte = 0; byte < sealed.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            auto flipped = sealed;
            flipped[byte] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_FALSE(decodeRecordFile(flipped).record) << "byte " << byte << " bit " << bit;
        }
    }
}

}  // namespace
}  // namespace kelvorn::save

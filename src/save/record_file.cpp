/*
 * Adds the checksum seal to an encoded record and checks it on reading. The writer encodes the
 * map, sums it, then appends marker and checksum; the reader looks for the marker at its fixed
 * distance from the end and otherwise decodes the bytes as a bare map.
 */
#include "save/record_file.hpp"

#include <algorithm>
#include <array>

#include "save/checksum.hpp"

namespace kelvorn::save {

namespace {

constexpr std::array<std::uint8_t, 4> kSealMarker{0xFF, 0x4B, 0x53, 0x31};
constexpr std::size_t kSealSize = kSealMarker.size() + 8;

bool endsInSeal(const platform::Bytes& bytes) {
    // The size test must come first, or the subtraction would reach before the start of a short
    // file.
    return bytes.size() >= kSealSize &&
           std::equal(kSealMarker.begin(), kSealMarker.end(), bytes.end() - kSealSize);
}

std::uint64_t sealedChecksum(const platform::Bytes& bytes) {
    std::uint64_t checksum = 0;
    // Rebuilds the number from its highest byte down: final bytes 01 02 after six zeros give 258.
    for (auto byte = bytes.end() - 8; byte != bytes.end(); ++byte) checksum = checksum << 8 | *byte;
    return checksum;
}

}  // namespace

platform::Bytes encodeRecordFile(const Record& record) {
    platform::Bytes bytes;
    encodeRecordFileInto(record, bytes);
    return bytes;
}

void encodeRecordFileInto(const Record& record, platform::Bytes& bytes) {
    encodeRecordInto(record, bytes);
    // Must run before the marker is appended, since the reader sums the map alone.
    const std::uint64_t checksum = checksumOf(bytes);
    bytes.insert(bytes.end(), kSealMarker.begin(), kSealMarker.end());
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(checksum >> shift));
}

DecodedRecord decodeRecordFile(const platform::Bytes& bytes) {
    if (endsInSeal(bytes)) {
        const std::span<const std::uint8_t> map(bytes.data(), bytes.size() - kSealSize);
        if (checksumOf(map) == sealedChecksum(bytes)) return decodeRecord(map);
        // An unsealed file that happens to end in the marker is read whole;
        // if the seal was real, the bytes after the map refuse it anyway.
        auto whole = decodeRecord(bytes);
        if (whole.record) return whole;
        return {std::nullopt, DecodeError::Damaged, "the checksum does not match the record"};
    }
    return decodeRecord(bytes);
}

}  // namespace kelvorn::save

/*
 * Both methods forward first and mark only after the inner call reports success, so a failed write
 * or sync leaves no StoredWhole behind.
 */
#include "recording_storage.hpp"

namespace kelvorn::testing::crash {

platform::StorageError RecordingStorage::write(const std::string& name,
                                               const platform::Bytes& bytes) {
    const auto error = inner_.write(name, bytes);
    if (error == platform::StorageError::None) recorder_.mark(StoredWhole{name, bytes});
    return error;
}

platform::StorageError RecordingStorage::sync(const std::string& name) {
    const auto error = inner_.sync(name);
    // The recording check comes first because sync is not given the bytes and must read the
    // directory to learn them.
    if (error == platform::StorageError::None && recorder_.recording()) {
        // Read beside the seam, so that the look is not itself recorded.
        auto bytes = readDirectory(recorder_.directory()).files[name];
        recorder_.mark(StoredWhole{name, std::move(bytes)});
    }
    return error;
}

}  // namespace kelvorn::testing::crash

/*
 * Exercises DirectoryStorage on real temporary directories: replacing, reading, syncing and
 * removing files, refusing unsuitable names and opening local stores. For failures, a shared
 * FaultyFileOps is handed to the storage and told which file call on which path should fail with
 * which error number. Tests first write a good file, then add the fault, so that the setup is not
 * hit by it. The result is checked both through the returned StorageError and by looking at the
 * directory itself.
 */
#include "platform/storage/directory_storage.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "faulty_file_ops.hpp"
#include "temp_dir.hpp"

namespace kelvorn::platform {
namespace {

using testing::FaultyFileOps;
using testing::TempDir;
using Call = FaultyFileOps::Call;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Reads the file without going through DirectoryStorage, so injected faults cannot affect the
// check. A file that cannot be opened gives empty bytes.
Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(DirectoryStorage, KeepsWholeFilesWithTheirSizeAndTime) {
    TempDir dir;
    // Neither "nested" nor "kelvorn" exists yet; the constructor has to create the whole path.
    DirectoryStorage storage(dir / "nested" / "kelvorn");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "nested" / "kelvorn"));

    EXPECT_FALSE(storage.exists("kelvorn_prim"));
    EXPECT_EQ(storage.read("kelvorn_prim").error, StorageError::NotFound);
    EXPECT_EQ(storage.remove("kelvorn_prim"), StorageError::NotFound);

    ASSERT_EQ(storage.write("kelvorn_prim", bytesOf("first")), StorageError::None);
    ASSERT_EQ(storage.writeUnsynced("kelvorn_prim", bytesOf("second, longer")), StorageError::None);
    EXPECT_EQ(storage.read("kelvorn_prim").bytes, bytesOf("second, longer"));
    EXPECT_EQ(storage.size("kelvorn_prim"), 14u);
    EXPECT_EQ(storage.sync("kelvorn_prim"), StorageError::None);
    const auto modified = storage.modificationTime("kelvorn_prim");
    ASSERT_TRUE(modified.has_value());
    // The time is in seconds since the Unix epoch; 1.6e9 lies in September 2020, so a file written
    // now must be later.
    EXPECT_GT(*modified, 1.6e9);
    EXPECT_GT(storage.freeSpace().value_or(0), 0u);

    ASSERT_EQ(storage.remove("kelvorn_prim"), StorageError::None);
    EXPECT_FALSE(storage.exists("kelvorn_prim"));
    EXPECT_FALSE(storage.modificationTime("kelvorn_prim").has_value());
    // No temporary file is left beside the target.
    EXPECT_TRUE(std::filesystem::is_empty(storage.directory()));
}

TEST(DirectoryStorage, RefusesNamesThatLeaveTheDirectory) {
    TempDir dir;
    // The store sits one level below the temporary directory, so a write to "../escaped" would
    // land in dir / "escaped", where the check after the loop can find it and the cleanup still
    // reaches it.
    DirectoryStorage storage(dir / "store");
    // The last name is built with an explicit length of 3. Without it the string would end at the
    // zero byte and become the acceptable name "a".
    const std::vector<std::string> names{"",           ".",   "..",
                                         "../escaped", "a/b", std::string("a\0b", 3)};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(storage.write(name, bytesOf("x")), StorageError::None);
        EXPECT_FALSE(storage.exists(name));
        EXPECT_EQ(storage.openLocalStore(name), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "store"));
}

// One way in which replacing a file can fail, with the error that the caller must get. Setting
// appliesUnsynced to false limits the case to the synced write.
struct ReplaceFault {
    const char* what;
    FaultyFileOps::Fault fault;
    StorageError expected;
    bool appliesUnsynced = true;  // the unsynced write makes no fsync call
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const ReplaceFault& fault, std::ostream* out) {
    *out << fault.what;
}

class DirectoryStorageFault : public ::testing::TestWithParam<ReplaceFault> {};

// Whatever fails while a file is replaced, the old file stays whole and no
// partial temporary file is left behind.
TEST_P(DirectoryStorageFault, LeavesTheOldFileWhole) {
    for (const bool synced : {true, false}) {
        // With no fsync call the fault would never fire, and the expectation of exactly one
        // failure below would not hold.
        if (!synced && !GetParam().appliesUnsynced) continue;
        SCOPED_TRACE(synced ? "write" : "writeUnsynced");
        TempDir dir;
        const auto ops = std::make_shared<FaultyFileOps>();
        DirectoryStorage storage(dir.path(), ops);
        const Bytes old = bytesOf("the old record, whole");
        ASSERT_EQ(storage.write("kelvorn_prim", old), StorageError::None);

        // Added only after the old file is in place, because that first write goes through the
        // same operations.
        ops->add(GetParam().fault);
        const Bytes replacement(64 * 1024, 0x5A);
        const auto error = synced ? storage.write("kelvorn_prim", replacement)
                                  : storage.writeUnsynced("kelvorn_prim", replacement);
        EXPECT_EQ(error, GetParam().expected);
        // Proves that the injected fault was really reached, so the untouched old file is not just
        // the result of a step that was never tried.
        EXPECT_EQ(ops->failures(), 1);
        EXPECT_EQ(fileBytes(dir / "kelvorn_prim"), old);
        EXPECT_FALSE(std::filesystem::exists(dir / "kelvorn_prim.tmp"));

        // With the fault gone, the same storage object must be able to complete the replacement;
        // an earlier failure may not block later writes.
        ops->clear();
        ASSERT_EQ(storage.write("kelvorn_prim", replacement), StorageError::None);
        EXPECT_EQ(fileBytes(dir / "kelvorn_prim"), replacement);
    }
}

// Faults on ".tmp" hit the temporary file, while the rename is matched by the target name. ENOSPC
// is reported as NoSpace, EIO as Io and EACCES as Other, but a failed close gives CloseFailed even
// though its error number is EIO too.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, DirectoryStorageFault,
    ::testing::Values(
        ReplaceFault{"open, disk full", {Call::Open, ".tmp", ENOSPC}, StorageError::NoSpace},
        ReplaceFault{"open, permission", {Call::Open, ".tmp", EACCES}, StorageError::Other},
        ReplaceFault{"short write, then full",
                     {Call::Write, ".tmp", ENOSPC, 0, 1, /*partial=*/true},
                     StorageError::NoSpace},
        ReplaceFault{"write error", {Call::Write, ".tmp", EIO}, StorageError::Io},
        ReplaceFault{"sync error", {Call::Fsync, ".tmp", EIO}, StorageError::Io, false},
        ReplaceFault{"close error", {Call::Close, ".tmp", EIO}, StorageError::CloseFailed},
        ReplaceFault{"rename error", {Call::Rename, "kelvorn_prim", EIO}, StorageError::Io}),
    [](const auto& info) {
        // Test names may not contain spaces or punctuation, so "open, disk full" becomes
        // "open__disk_full". Labels must still differ from each other after this replacement.
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

// Where the file system cannot swap two names, an unsynced replace renames.
TEST(DirectoryStorage, FallsBackToRenameWithoutAtomicSwap) {
    TempDir dir;
    const auto ops = std::make_shared<FaultyFileOps>();
    DirectoryStorage storage(dir.path(), ops);
    ASSERT_EQ(storage.write("kelvorn_prim", bytesOf("old")), StorageError::None);
    // The fault fires once: the attempt to swap gets EINVAL, and the plain rename that follows,
    // which is matched by the same rule, must go through.
    ops->add({Call::Rename, "kelvorn_prim", EINVAL, 0, 1});
    EXPECT_EQ(storage.writeUnsynced("kelvorn_prim", bytesOf("new")), StorageError::None);
    EXPECT_EQ(ops->failures(), 1);
    EXPECT_EQ(storage.writeUnsynced("kelvorn_prim", bytesOf("newer")), StorageError::None);
    EXPECT_EQ(fileBytes(dir / "kelvorn_prim"), bytesOf("newer"));
    // Only the target may be in the directory; a leftover temporary file would make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DirectoryStorage, ReportsReadErrorsAndFailedCloses) {
    TempDir dir;
    const auto ops = std::make_shared<FaultyFileOps>();
    DirectoryStorage storage(dir.path(), ops);
    ASSERT_EQ(storage.write("kelvorn_prim", bytesOf("content")), StorageError::None);

    ops->add({Call::Read, "kelvorn_prim", EIO, 0, 1});
    const auto failed = storage.read("kelvorn_prim");
    EXPECT_EQ(failed.error, StorageError::Io);
    EXPECT_TRUE(failed.bytes.empty());

    // A failed close after a complete read does not cost the caller the data: the result is still
    // ok, and closeFailed reports the problem separately. When writing, the same failure is an
    // error.
    ops->add({Call::Close, "kelvorn_prim", EIO, 0, 1});
    const auto unclosed = storage.read("kelvorn_prim");
    EXPECT_TRUE(unclosed.ok());
    EXPECT_TRUE(unclosed.closeFailed);
    EXPECT_EQ(unclosed.bytes, bytesOf("content"));

    ops->add({Call::Fsync, "kelvorn_prim", EIO, 0, 1});
    EXPECT_EQ(storage.sync("kelvorn_prim"), StorageError::Io);
}

TEST(DirectoryStorage, LocalStoresAreDatabaseFilesNamedAsTheStore) {
    TempDir dir;
    DirectoryStorage storage(dir.path());
    const auto store = storage.openLocalStore("kelvorn_seco");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(storage.exists("kelvorn_seco"));
    EXPECT_TRUE(storage.modificationTime("kelvorn_seco").has_value());
    // One store per name while it is in use.
    EXPECT_EQ(storage.openLocalStore("kelvorn_seco"), store);
}

}  // namespace
}  // namespace kelvorn::platform

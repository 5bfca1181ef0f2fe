// Damaged and hostile stored copies: whatever is found, the store opens,
// keeps the good copy, repairs the other and saves on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/storage/sqlite_local_store.hpp"
#include "save/record_cbor.hpp"
#include "save/record_file.hpp"
#include "store_fixture.hpp"

namespace kelvorn::save {
namespace {

// {"deep": [[[...]]]} nested as a hostile or corrupt file might be.
platform::Bytes deepRecordFile() {
    // Made whole, then the head and the innermost array written in: GCC's
    // -Warray-bounds took an insert after a six-byte list for a write past it.
    constexpr std::uint8_t kHead[] = {0xA1, 0x64, 'd', 'e', 'e', 'p'};
    platform::Bytes bytes(sizeof kHead + 20'001, 0x81);
    std::copy(std::begin(kHead), std::end(kHead), bytes.begin());
    bytes[bytes.size() - 1] = 0x80;
    return bytes;
}

platform::Bytes deepValue() {
    platform::Bytes bytes(20'000, 0x81);
    bytes.push_back(0x80);
    return bytes;
}

class Damage : public testing::StoreTest {
  protected:
    // Storage as the game leaves it after some play: both copies at the
    // same counter, holding 640.5 g of flour.
    void play() {
        const auto so = relaunch();
        so->data["konaRyou"] = 640.5;
        so->data["item4"] = 2;
        ASSERT_TRUE(so->flush());
        ASSERT_TRUE(so->checkpoint());
        counter = so->loaded_iterator();
        launch();
    }
    // Opens, checks that the flour survived and that saving goes on, and
    // that the next launch finds what was saved.
    std::shared_ptr<MyFileObject> openAndSaveOn() {
        const auto so = open();
        EXPECT_FALSE(MyFileObject::LESS_MEMORY_FLG());
        EXPECT_EQ(so->DENY_FLG(), 0);
        EXPECT_EQ(so->data.at("konaRyou"), Value(640.5));
        so->data["talkPoint"] = 99;
        EXPECT_TRUE(so->flush());
        EXPECT_TRUE(so->checkpoint());
        const auto next = relaunch();
        EXPECT_EQ(next->data.at("talkPoint"), Value(99));
        EXPECT_EQ(next->FILE_STATUS(), READ_SUCCESS);
        return so;
    }
    // Overwrites one stored entry of the secondary copy, leaving its checksum as it was.
    void overwriteSecondaryEntry(const std::string& key, const platform::Bytes& bytes) {
        const auto store = platform::SqliteLocalStore::open(dir / "kelvorn_seco");
        ASSERT_TRUE(store);
        store->set(key, bytes);
        ASSERT_EQ(store->flush(), platform::FlushOutcome::WrittenNow);
    }
    std::int32_t counter = 0;
};

TEST_F(Damage, ADamagedCopyIsPassedOverAndRepairedFromTheOther) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        int status;
        int primaryError;
        int secondaryError;
    };
    const Case cases[] = {
        {"primary nested 20,000 deep",
         [this] { state.writeFile("kelvorn_prim", deepRecordFile()); }, READ_SECO_ONLY,
         ERROR_TYPE_READ_DEF, ERROR_TYPE_NONE},
        {"one bit of the primary's flour flipped",
         [this] {
             auto bytes = state.fileBytes("kelvorn_prim");
             const auto record = encodeRecord(*state.recordFile("kelvorn_prim"));
             const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
             const auto konaRyou = encodeValue(Value(640.5));
             const auto value = std::search(at, bytes.end(), konaRyou.begin(), konaRyou.end());
             value[8] ^= 0x01;  // the last bit of the real
             state.writeFile("kelvorn_prim", bytes);
         },
         READ_SECO_ONLY, ERROR_TYPE_READ_DEF, ERROR_TYPE_NONE},
        // Equal counters pick the secondary copy: without its checksum the
        // damaged flour would win and be written over the good primary.
        {"one bit of the secondary's flour flipped",
         [this] {
             auto bytes = encodeValue(Value(640.5));
             bytes[8] ^= 0x01;
             overwriteSecondaryEntry("konaRyou", bytes);
         },
         READ_PRIM_ONLY, ERROR_TYPE_NONE, ERROR_TYPE_READ_DEF},
        {"a secondary entry nested 20,000 deep",
         [this] { overwriteSecondaryEntry("item4", deepValue()); }, READ_PRIM_ONLY, ERROR_TYPE_NONE,
         ERROR_TYPE_READ_DEF},
        {"a secondary entry of a type the record does not hold",
         [this] { overwriteSecondaryEntry("item4", {0xF5}); }, READ_PRIM_ONLY, ERROR_TYPE_NONE,
         ERROR_TYPE_READ_DEF},
    };
    for (const auto& [what, damage, status, primaryError, secondaryError] : cases) {
        SCOPED_TRACE(what);
        dir.clear();
        play();
        damage();
        const auto so = openAndSaveOn();
        EXPECT_EQ(so->FILE_STATUS(), status);
        EXPECT_EQ(so->primaryErrorType(), primaryError);
        EXPECT_EQ(so->secondaryErrorType(), secondaryError);
    }
}

// A secondary store cut short at any length, as a full disk or a failing
// card may leave it: never a reason to stop saving.
TEST_F(Damage, ASecondaryStoreCutShortAtAnyLengthNeverStopsSaving) {
    play();
    const auto whole = state.fileBytes("kelvorn_seco");
    ASSERT_GT(whole.size(), 4096u);
    const auto primary = state.fileBytes("kelvorn_prim");
    for (std::size_t length = 0; length < whole.size(); length += 509) {
        SCOPED_TRACE(length);
        dir.clear();
        state.writeMaster();
        state.writeFile("kelvorn_prim", primary);
        state.writeFile("kelvorn_seco",
                        platform::Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        launch();
        openAndSaveOn();
    }
}

// Stores from before checksums keep loading; an entry they cannot hold is
// all that is lost.
TEST_F(Damage, CopiesFromBeforeChecksumsStillLoad) {
    state.writeMaster();
    state.writeUnsealedRecordFile("kelvorn_prim", {{"savelastIterator", 8}, {"konaRyou", 640.5}});
    state.writeUncheckedLocalStore("kelvorn_seco", {{"savelastIterator", encodeValue(9)},
                                                    {"konaRyou", encodeValue(640.5)},
                                                    {"odd", {0xA1, 0x61, 'a', 0x01}},
                                                    {"deep", deepValue()}});
    launch();
    const auto so = openAndSaveOn();
    EXPECT_EQ(so->FILE_STATUS(), READ_SUCCESS);
    EXPECT_EQ(so->loaded_iterator(), 10);
    EXPECT_FALSE(so->data.contains("odd"));
    EXPECT_FALSE(so->data.contains("deep"));
}

TEST_F(Damage, DeepReserveAndLegacyFilesAreRefusedAndTheGameSavesOn) {
    play();
    state.writeFile("kelvorn_reserve1", deepRecordFile());
    state.writeUncheckedLocalStore("kelvorn", {{"install", encodeValue(1)}, {"deep", deepValue()}});
    const auto so = openAndSaveOn();
    EXPECT_FALSE(state.exists("kelvorn_reserve1"));
    EXPECT_EQ(so->data.at("oldLocalStoreConvertedFlg"), Value(1));
    EXPECT_FALSE(so->data.contains("deep"));
}

TEST_F(Damage, TheCounterStopsAtItsTopInsteadOfWrapping) {
    constexpr auto top = std::numeric_limits<std::int32_t>::max();
    state.writeMaster();
    state.writeRecordFile("kelvorn_prim", {{"savelastIterator", top - 1}, {"konaRyou", 640.5}});
    state.writeLocalStore("kelvorn_seco", {{"savelastIterator", top - 1}, {"konaRyou", 640.5}});
    const auto so = open();
    for (int flush = 0; flush < 3; ++flush) ASSERT_TRUE(so->flush());
    EXPECT_EQ(so->loaded_iterator(), top);
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("savelastIterator"), Value(top));
    EXPECT_EQ(relaunch()->loaded_iterator(), top);
}

TEST_F(Damage, EveryFileOfTheStoreIsPrivate) {
    const auto modeOf = [&](const char* name) {
        struct stat status {};
        EXPECT_EQ(::stat((dir / name).c_str(), &status), 0) << name;
        return status.st_mode & 0777;
    };
    // A store file left readable by others, as SQLite itself would create it.
    state.writeLocalStore("kelvorn_seco", {});
    ::chmod((dir / "kelvorn_seco").c_str(), 0644);
    const auto so = open();
    so->data["konaRyou"] = 1.0;
    ASSERT_TRUE(so->flush());
    ASSERT_TRUE(so->checkpoint());
    for (const char* name : {"kelvorn_prim", "kelvorn_master", "kelvorn_seco"}) {
        EXPECT_EQ(modeOf(name), 0600u) << name;
    }
    dir.clear();
    relaunch();
    EXPECT_EQ(modeOf("kelvorn_seco"), 0600u);
}

// The support tool's import: both copies change, or neither.
TEST_F(Damage, AReplacedRecordReachesBothCopiesOrNeither) {
    play();
    const auto primaryBefore = state.fileBytes("kelvorn_prim");
    const auto secondaryBefore = state.localStore("kelvorn_seco");
    const Record imported{{"konaRyou", 1.25}};
    {
        const auto so = open();
        storage->setLocalFlush("kelvorn_seco", platform::FlushOutcome::Failed);
        EXPECT_FALSE(so->replaceRecord(imported));
        EXPECT_EQ(so->data.at("konaRyou"), Value(640.5));
        EXPECT_EQ(state.fileBytes("kelvorn_prim"), primaryBefore);
        EXPECT_EQ(state.localStore("kelvorn_seco"), secondaryBefore);
    }
    const auto so = relaunch();
    ASSERT_TRUE(so->replaceRecord(imported));
    EXPECT_EQ(state.recordFile("kelvorn_prim")->at("konaRyou"), Value(1.25));
    EXPECT_EQ(state.localStore("kelvorn_seco")->at("konaRyou"), Value(1.25));
    EXPECT_EQ(relaunch()->data.at("konaRyou"), Value(1.25));
}

}  // namespace
}  // namespace kelvorn::save

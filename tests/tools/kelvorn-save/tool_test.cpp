// kelvorn-save, run as players and support run it.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "program_run.hpp"
#include "save/my_file_object.hpp"
#include "save/record_json.hpp"
#include "stored_state.hpp"
#include "temp_dir.hpp"

namespace kelvorn::save {
namespace {

using ToolRun = testing::ProgramRun;
using testing::slurp;

// Gives each test a storage directory and an output directory of its own. play() fills the storage
// from inside the test program, run() starts the tool on it as a separate process, and snapshot()
// taken before and after shows whether the tool changed a file.
class Tool : public ::testing::Test {
  protected:
    void TearDown() override { MyFileObject::resetRun(); }

    ToolRun run(std::vector<std::string> arguments) {
        return testing::runProgram(KELVORN_SAVE_TOOL, std::move(arguments), output.path());
    }

    // Plays a little in the storage directory, as the game would.
    void play(const Record& changes) {
        MyFileObject::resetRun();
        platform::DirectoryStorage storage(storageDir.path());
        testing::FakeClock clock;
        MyFileObject::useStorage(storage, clock);
        const auto so = MyFileObject::getLocal("kelvorn");
        for (const auto& [key, value] : changes) {
            // One flush for each key, so the number of changes drives the copies' counters: three
            // changes leave the primary at 3 and the secondary at 1 in the first test.
            so->data[key] = value;
            so->flush();
        }
        // Reset while `storage` and `clock` still exist, since both are locals that were handed to
        // useStorage.
        MyFileObject::resetRun();
    }

    // Every file of the storage directory with a digest of its bytes.
    std::map<std::string, std::size_t> snapshot() const {
        std::map<std::string, std::size_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(storageDir.path())) {
            // A directory has no bytes to digest, so it counts as 0 and only its name is compared.
            files[entry.path().filename().string()] =
                entry.is_directory() ? 0 : std::hash<std::string>{}(slurp(entry.path()));
        }
        return files;
    }

    testing::TempDir storageDir;
    // Kept apart from the storage, so the captured stdout and stderr files never show up in a
    // snapshot.
    testing::TempDir output;
    // Built from storageDir's path, so it must stay declared after it: members are initialized in
    // the order of declaration.
    testing::StoredState state{storageDir.path()};
};

TEST_F(Tool, ShowTellsWhichCopyIsUsedAndWhyWithoutWritingAnything) {
    play({{"konaRyou", 250.5}, {"item3", 1}, {"charaNum", 2}});
    const auto before = snapshot();
    const auto shown = run({"show", storageDir.path().string()});
    std::cout << shown.out;
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("primary copy (kelvorn_prim): counter 3"), std::string::npos);
    EXPECT_NE(shown.out.find("secondary copy (kelvorn_seco): counter 1"), std::string::npos);
    EXPECT_NE(shown.out.find("would use: the primary copy; both copies read; the primary's counter "
                             "is larger"),
              std::string::npos);
    EXPECT_NE(shown.out.find("read status: 0 READ_SUCCESS"), std::string::npos);
    EXPECT_NE(shown.out.find("\"konaRyou\": 250.5"), std::string::npos);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Tool, ExportThenImportCarriesTheRecordWithBothCopiesInStep) {
    // A fraction, a whole-valued real and an integer: 3.0 is the one that would turn into an
    // integer if the JSON text dropped its decimal point.
    play({{"konaRyou", 250.5}, {"comp", 3.0}, {"talkNum3", 7}});
    const auto json = output / "record.json";
    const auto exported = run({"export", storageDir.path().string(), json.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const auto record = recordFromJsonText(slurp(json)).record;
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at("comp"), Value(3.0));  // still a real
    EXPECT_EQ(record->at("talkNum3"), Value(7));

    // The import goes to an empty directory, so whatever is read there afterwards came from the
    // JSON file.
    testing::TempDir other;
    const auto imported = run({"import", other.path().string(), json.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const testing::StoredState otherState(other.path());
    const auto primary = otherState.recordFile("kelvorn_prim");
    const auto secondary = otherState.localStore("kelvorn_seco");
    ASSERT_TRUE(primary && secondary);
    // Compares the whole records, so a key missing from one copy fails too.
    EXPECT_EQ(*primary, *secondary);
    EXPECT_EQ(primary->at("konaRyou"), Value(250.5));
    EXPECT_EQ(primary->at("comp"), Value(3.0));
}

TEST_F(Tool, RefusesBadInputAndWritesNothing) {
    play({{"konaRyou", 10.0}});
    const auto before = snapshot();
    struct Case {
        const char* what;
        std::string json;
        const char* says;
    };
    // The first four inputs are wrong in syntax, type or shape; the last three go beyond a limit.
    // 1e400, for one, is valid JSON but larger than a double can hold, which ends near 1.8e308.
    for (const auto& [what, json, says] :
         {Case{"malformed", "{\"konaRyou\": 12.5,", "parse error"},
          Case{"a flag as true", "{\"soundNg\": true}", "true and false"},
          Case{"a nested object", "{\"comp\": {\"value\": 1}}", "nested object"},
          Case{"not an object", "[1, 2, 3]", "must be a JSON object"},
          Case{"nested 20,000 deep",
               "{\"a\": " + std::string(20'000, '[') + std::string(20'000, ']') + "}",
               "nested deeper"},
          Case{"a real beyond range", "{\"comp\": 1e400}", "number overflow"},
          Case{"an integer beyond 64 bits", "{\"charaNum\": 100000000000000000000000}",
               "32 bits"}}) {
        // Names the case in a failure message, since the EXPECT checks let the loop go on to the
        // next one.
        SCOPED_TRACE(what);
        const auto file = output / "bad.json";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the tool opens it.
        std::ofstream(file) << json;
        const auto refused = run({"import", storageDir.path().string(), file.string()});
        if (std::string(what) == "malformed") std::cout << refused.err;
        EXPECT_EQ(refused.exitCode, 1);
        // Exactly one newline: even a parse error has to fit on a single line.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(says), std::string::npos) << refused.err;
        // Checked after each case against the same first snapshot, so a write by any of them is
        // caught.
        EXPECT_EQ(snapshot(), before);
    }
}

// A copy nested too deep is reported unreadable; the other one is used.
TEST_F(Tool, ShowsAndExportsPastADeepCopy) {
    play({{"konaRyou", 250.5}});
    platform::Bytes deep{0xA1, 0x61, 'a'};
    // The 20,000 equal bytes make the depth. The result takes the place of the primary that play()
    // wrote, while the secondary still holds 250.5, the value the export must bring out below.
    deep.insert(deep.end(), 20'000, 0x81);
    deep.push_back(0x80);
    state.writeFile("kelvorn_prim", deep);
    const auto shown = run({"show", storageDir.path().string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("primary copy (kelvorn_prim): unreadable"), std::string::npos)
        << shown.out;
    const auto json = output / "record.json";
    const auto exported = run({"export", storageDir.path().string(), json.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(recordFromJsonText(slurp(json)).record->at("konaRyou"), Value(250.5));
}

TEST_F(Tool, TextThatIsNotUtf8IsShownButNotExported) {
    // A lone E9 byte is "é" in Latin-1, but in UTF-8 it opens a sequence of three bytes, so the
    // text ends too early to be valid.
    play({{"konaRyou", 250.5}, {"note", std::string("caf\xE9")}});
    const auto shown = run({"show", storageDir.path().string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // show prints U+FFFD, here in its UTF-8 bytes, for the bad byte. The same replacement in an
    // export would lose the original byte for good.
    EXPECT_NE(shown.out.find("\"note\": \"caf\xEF\xBF\xBD\""), std::string::npos) << shown.out;
    const auto json = output / "record.json";
    const auto exported = run({"export", storageDir.path().string(), json.string()});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(std::count(exported.err.begin(), exported.err.end(), '\n'), 1) << exported.err;
    EXPECT_NE(exported.err.find("not UTF-8 (key \"note\")"), std::string::npos) << exported.err;
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(json));
}

TEST_F(Tool, AnImportThatCannotBeWrittenLeavesBothCopiesAsTheyWere) {
    play({{"konaRyou", 250.5}});
    // Nothing can take the place of the primary file's temporary copy.
    std::filesystem::create_directory(storageDir / "kelvorn_prim.tmp");
    // Taken after the blocking directory is made, so that directory has to survive the import as
    // well.
    const auto before = snapshot();
    const auto json = output / "record.json";
    // The JSON itself is valid, so the failure can only come from the writing.
    std::ofstream(json) << "{\"konaRyou\": 1.5}";
    const auto imported = run({"import", storageDir.path().string(), json.string()});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(std::count(imported.err.begin(), imported.err.end(), '\n'), 1) << imported.err;
    EXPECT_NE(imported.err.find("both copies are as they were"), std::string::npos) << imported.err;
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Tool, RefusesDirectoriesItCannotUse) {
    const auto missing = output / "missing";
    const auto shown = run({"show", missing.string()});
    EXPECT_NE(shown.exitCode, 0);
    EXPECT_NE(shown.err.find("not a storage directory"), std::string::npos);
    // Asking to show a missing directory must not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Nothing readable: nothing to export, and import would meet refused writes.
    state.writeMaster();
    // The truncated primary cannot be read, so the export finds no record to use.
    state.writeTruncatedRecordFile("kelvorn_prim", {{"savelastIterator", 5}, {"pad", "xxxxxxxx"}});
    const auto before = snapshot();
    const auto json = output / "record.json";
    EXPECT_NE(run({"export", storageDir.path().string(), json.string()}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(json));
    // Valid input again: this time the state of the storage makes the import fail, before anything
    // in it changes.
    std::ofstream(json) << "{\"konaRyou\": 1.5}";
    const auto imported = run({"import", storageDir.path().string(), json.string()});
    EXPECT_NE(imported.exitCode, 0);
    EXPECT_NE(imported.err.find("refuses writes"), std::string::npos) << imported.err;
    EXPECT_EQ(snapshot(), before);

    // No command at all and an unknown one both have to end with a failure code.
    EXPECT_NE(run({}).exitCode, 0);
    EXPECT_NE(run({"frobnicate"}).exitCode, 0);
}

}  // namespace
}  // namespace kelvorn::save

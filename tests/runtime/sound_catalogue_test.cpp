// The sound catalogue and the files it lists: bad lines and damaged files
// are refused with the catalogue's file and line, a missing file only
// leaves its sound silent.
#include "runtime/sound_catalogue.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kelvorn {
namespace {

namespace fs = std::filesystem;

// Mixes tabs, runs of spaces, leading spaces and Windows line ends, none of which may end up in a
// name or file.
TEST(SoundCatalogue, ReadsNamesFilesAndPlayModesWithTheirLines) {
    const SoundCatalogue c = parseSoundCatalogue(
        "# name  file  play\r\n\r\nBell\tbell.wav once\r\n  Drone drone_2.wav   loop\n",
        "catalogue.txt");
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].name, "Bell");
    EXPECT_EQ(c.entries[0].file, "bell.wav");
    EXPECT_FALSE(c.entries[0].loops);
    EXPECT_EQ(c.entries[0].line, 3);
    EXPECT_TRUE(c.find("Drone")->loops);
    EXPECT_EQ(c.find("Gong"), nullptr);
}

struct BadCatalogue {
    std::string text;
    std::string message;
    // Lets the test framework show a case by its expected message instead of its raw bytes.
    friend void PrintTo(const BadCatalogue& bad, std::ostream* out) { *out << bad.message; }
};

std::string manySounds(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "S" + std::to_string(i) + " s" + std::to_string(i) + ".wav once\n";
    return text;
}

class BadCatalogues : public ::testing::TestWithParam<BadCatalogue> {};

// The whole message is compared, so a change to its wording or to the reported line needs a change
// in the cases below. Errors about the catalogue as a whole carry no line number.
TEST_P(BadCatalogues, NameTheFileAndLine) {
    try {
        parseSoundCatalogue(GetParam().text, "catalogue.txt");
        FAIL() << "accepted";
    } catch (const SoundError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Each text is otherwise well formed, so that the named rule is the one that refuses it. The last
// one holds a valid sound after a comment of 65536 letters, which leaves only the size to object
// to.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalogues,
    ::testing::Values(
        BadCatalogue{"Bell bell.wav\n", "catalogue.txt:1: expected \"name file once|loop\""},
        BadCatalogue{"Bell bell.wav once # ding\n",
                     "catalogue.txt:1: expected \"name file once|loop\""},
        BadCatalogue{"\nbell bell.wav once\n",
                     "catalogue.txt:2: sound name \"bell\" must start upper-case and be letters "
                     "and digits"},
        BadCatalogue{"Bell ../bell.wav once\n",
                     "catalogue.txt:1: file \"../bell.wav\" must be a lower-case name ending in "
                     ".wav"},
        BadCatalogue{"Bell bell.mp3 once\n",
                     "catalogue.txt:1: file \"bell.mp3\" must be a lower-case name ending in .wav"},
        BadCatalogue{"Bell bell.wav twice\n",
                     "catalogue.txt:1: play must be once or loop, not \"twice\""},
        BadCatalogue{"Bell bell.wav once\nBell dong.wav once\n",
                     "catalogue.txt:2: Bell is already listed on line 1"},
        BadCatalogue{"Bell bell.wav once\nGong bell.wav loop\n",
                     "catalogue.txt:2: bell.wav is already used on line 1"},
        BadCatalogue{"# nothing yet\n\n", "catalogue.txt: lists no sounds"},
        BadCatalogue{manySounds(257), "catalogue.txt:257: more than 256 sounds"},
        BadCatalogue{"# " + std::string(64 << 10, 'x') + "\nBell bell.wav once\n",
                     "catalogue.txt: larger than 64 KiB"}));

// Records what the loader hands the platform.
class LoadRecorder final : public platform::Audio {
  public:
    // Always succeeds, so the tests see only refusals made by the loader itself.
    bool load(const std::string& soundName, const std::string& assetPath) override {
        loaded.push_back(soundName + " " + assetPath);
        return true;
    }
    platform::ChannelId play(const std::string&, int, double, const std::string&,
                             std::function<void()>) override {
        return platform::kNoChannel;
    }
    void setFactor(platform::ChannelId, double) override {}
    void stop(platform::ChannelId) override {}
    bool isPlaying(platform::ChannelId) const override { return false; }
    void setAmbientMode(bool) override {}
    std::vector<std::string> loaded;
};

using Bytes = std::vector<unsigned char>;

// 100 samples of 16-bit mono at 22050 Hz: 244 bytes, the data from byte 44.
Bytes goodWav() {
    Bytes b;
    // Copies exactly four characters and leaves out the terminating zero, as chunk names have
    // none.
    const auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // WAV numbers are stored low byte first. Writing them byte by byte gives the same file
    // whatever the machine's byte order.
    const auto u16 = [&](unsigned v) {
        b.push_back(v & 0xff);
        b.push_back((v >> 8) & 0xff);
    };
    const auto u32 = [&](unsigned v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 244 - 8 = 236.
    u32(236);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    // These fields depend on each other: a frame is 1 channel * 2 bytes = 2, and 22050 frames of 2
    // bytes make 44100 bytes a second.
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    tag("data");
    u32(200);
    // Fills the 200 bytes after the header with zeros, which is silence in 16-bit samples.
    b.resize(244, 0);
    return b;
}

// Overwrites bytes in place, unlike the writers in goodWav that append. The caller has to keep at
// + 1 within the file. The cases use the header's fixed offsets, such as 22 for the channels, 24
// for the rate and 40 for the size of the data.
void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = v & 0xff;
    b[at + 1] = (v >> 8) & 0xff;
}
void put32(Bytes& b, std::size_t at, unsigned v) {
    put16(b, at, v & 0xffff);
    put16(b, at + 2, v >> 16);
}
// Resizes the file and keeps the RIFF size consistent with it.
void resize(Bytes& b, std::size_t size) {
    // The RIFF size sits at byte 4. Cases that call b.resize directly leave it stale, to look like
    // a file cut or extended after it was written.
    b.resize(size, 0);
    put32(b, 4, static_cast<unsigned>(size - 8));
}

struct DamagedWav {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string message;  // after "catalogue.txt:2: sound Bell: bell.wav: "
};

// Lays out a catalogue and a generated sounds directory under a temporary root of its own. A test
// writes bell.wav as it needs it and calls load, and the recorder shows what reached the device.
class SoundFiles : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("kelvorn-sounds-" + std::to_string(getpid()));
    fs::path catalogue = dir / "assets" / "catalogue.txt";
    fs::path wav = dir / "generated" / "sounds" / "bell.wav";
    LoadRecorder audio;

    void SetUp() override {
        fs::create_directories(catalogue.parent_path());
        fs::create_directories(wav.parent_path());
        std::ofstream(catalogue) << "# the test's one sound\nBell bell.wav once\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const Bytes& bytes) {
        // The stream closes on return, so the bytes are on disk before load reads them.
        std::ofstream out(wav, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    SoundCatalogue load() {
        return loadSounds(audio, catalogue.string(), (dir / "generated").string());
    }
};

// The recorder is not cleared between the two loads, so the same line twice shows that the sound
// is handed over even when its file is gone.
TEST_F(SoundFiles, AWholeFileLoadsAndAMissingOneOnlyPlaysSilently) {
    write(goodWav());
    EXPECT_EQ(load().entries.size(), 1u);
    fs::remove(wav);
    EXPECT_EQ(load().entries.size(), 1u);
    EXPECT_EQ(audio.loaded,
              (std::vector<std::string>{"Bell sounds/bell.wav", "Bell sounds/bell.wav"}));
}

TEST_F(SoundFiles, DamagedFilesAreRefusedWithTheCatalogueLine) {
    // Size cases turn on whether the RIFF size is kept in step. Cut to 30 bytes, the file still
    // claims 236 + 8 = 244; grown to 248 without a new size, it has 4 bytes left over. With the
    // size updated, those 4 bytes belong to the file but are too few for the 8-byte header of
    // another chunk.
    const DamagedWav cases[] = {
        {"not a WAV", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF WAVE file"},
        {"cut short", [](Bytes& b) { b.resize(30); }, "cut short: 30 of 244 bytes"},
        {"trailing bytes", [](Bytes& b) { b.resize(248); }, "4 bytes after the end of its data"},
        {"float samples", [](Bytes& b) { put16(b, 20, 3); }, "not integer PCM (format 3)"},
        {"six channels", [](Bytes& b) { put16(b, 22, 6); }, "6 channels (1 or 2 play)"},
        {"rate", [](Bytes& b) { put32(b, 24, 1000); },
         "1000 samples a second (8000 to 48000 play)"},
        {"24-bit", [](Bytes& b) { put16(b, 34, 24); }, "24-bit samples (8 or 16 play)"},
        {"block size", [](Bytes& b) { put16(b, 32, 4); }, "the format chunk contradicts itself"},
        {"short format chunk", [](Bytes& b) { put32(b, 16, 8); }, "a format chunk of 8 bytes"},
        {"half a sample",
         [](Bytes& b) {
             // Both sizes are made to agree on 199 bytes of samples, so that the only fault left
             // is that 199 is not a multiple of the 2-byte frame.
             resize(b, 243);
             put32(b, 40, 199);
         },
         "the samples end mid-frame"},
        {"data past the end", [](Bytes& b) { put32(b, 40, 1000); },
         "chunk \"data\" runs past the end of the file"},
        {"no samples",
         [](Bytes& b) {
             // Ends the file right after the data chunk's header, with both sizes saying so.
             resize(b, 44);
             put32(b, 40, 0);
         },
         "no samples"},
        {"no data chunk", [](Bytes& b) { std::memcpy(&b[36], "junk", 4); }, "no data chunk"},
        {"samples first",
         [](Bytes& b) {
             // Copies the format chunk (bytes 12 to 35) and the data chunk (36 to the end) before
             // cutting the file, then puts them back in the opposite order. The length stays the
             // same, so the RIFF size still holds.
             const Bytes fmt(b.begin() + 12, b.begin() + 36);
             const Bytes data(b.begin() + 36, b.end());
             b.resize(12);
             b.insert(b.end(), data.begin(), data.end());
             b.insert(b.end(), fmt.begin(), fmt.end());
         },
         "samples before the format chunk"},
        {"a chunk header cut", [](Bytes& b) { resize(b, 248); }, "cut short in a chunk header"},
    };
    for (const DamagedWav& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damage does not add up.
        Bytes bytes = goodWav();
        c.damage(bytes);
        write(bytes);
        try {
            load();
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SoundError& e) {
            EXPECT_EQ(std::string(e.what()), "catalogue.txt:2: sound Bell: bell.wav: " + c.message);
        }
    }
    // The file is checked before the device is told of it: none of the refused sounds got through.
    EXPECT_TRUE(audio.loaded.empty());
}

TEST_F(SoundFiles, AFileLargerThanTheBoundIsRefusedUnread) {
    write(goodWav());
    // One byte over the bound. The RIFF size still says 236, so a loader that looked at the
    // contents first would complain of trailing bytes instead.
    fs::resize_file(wav, (32u << 20) + 1);  // sparse: no disk
    // The inner handler checks the message and throws again, so that the outer check still sees
    // the exception and fails if there was none.
    EXPECT_THROW(
        {
            try {
                load();
            } catch (const SoundError& e) {
                EXPECT_STREQ(e.what(), "catalogue.txt:2: sound Bell: bell.wav: larger than 32 MiB");
                throw;
            }
        },
        SoundError);
}

}  // namespace
}  // namespace kelvorn

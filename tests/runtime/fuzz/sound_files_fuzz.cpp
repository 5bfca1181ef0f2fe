// Feeds the sound assets' readers: an input that starts as a RIFF file is a
// sound file for the WAV check, any other is a sound catalogue. A sound the
// check passes must be what it says it is; a catalogue that parses must read
// back the same once written out, and loading it (with one good and one
// damaged sound file in place) must hand exactly its sounds to the audio
// device, or refuse the same way parsing does.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sound_catalogue.hpp"
#include "runtime/wav_file.hpp"
#include "support/fuzz_check.hpp"
#include "support/fuzz_temp_dir.hpp"

namespace {

using namespace kelvorn;
using kelvorn::fuzz::require;
namespace fs = std::filesystem;

// A refusal with WavError is a fine outcome for arbitrary bytes and ends the check. When
// readWavInfo accepts the bytes, each field it reports is tested against the limits and against
// the others.
void checksSound(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    WavInfo info;
    try {
        info = readWavInfo(in, bytes.size());
    } catch (const WavError&) {
        return;
    }
    require(info.channels == 1 || info.channels == 2, "one or two channels");
    require(info.bitsPerSample == 8 || info.bitsPerSample == 16, "8- or 16-bit samples");
    require(info.sampleRate >= 8000 && info.sampleRate <= 48000, "a rate mixers take");
    // With the channels and sample sizes allowed above, a frame is 1, 2 or 4 bytes: 16-bit stereo
    // gives 2 * 16 / 8 = 4.
    const std::int64_t frameBytes = info.channels * info.bitsPerSample / 8;
    require(info.dataBytes > 0 && info.dataBytes % frameBytes == 0, "whole frames of samples");
    // The smallest headers take 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for
    // the data chunk's header.
    require(info.dataBytes + 44 <= bytes.size(), "the samples lie within the file");
    // Widened to 64 bits first, since a few thousand bytes times a million overflow 32 bits. 200
    // bytes of 16-bit mono at 22050 Hz give 200 * 1000000 / 44100 = 4535, rounded down.
    require(info.lengthMicros ==
                std::int64_t{info.dataBytes} * 1'000'000 / (info.sampleRate * frameBytes),
            "the length follows from the samples");
}

// Writes one line per sound in the form the parser reads. Comments, blank lines and spacing of the
// input are lost, so only the sounds can be compared afterwards, not the text.
std::string catalogueText(const SoundCatalogue& catalogue) {
    std::string text;
    for (const SoundEntry& e : catalogue.entries)
        text += e.name + " " + e.file + (e.loops ? " loop\n" : " once\n");
    return text;
}

// Order counts. Line numbers are left out, because a rewritten catalogue has no comments or blank
// lines and its sounds move up.
bool sameSounds(const SoundCatalogue& a, const SoundCatalogue& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const SoundEntry &x = a.entries[i], &y = b.entries[i];
        if (x.name != y.name || x.file != y.file || x.loops != y.loops) return false;
    }
    return true;
}

class LoadRecorder final : public platform::Audio {
  public:
    // Reports success whatever it is given, so a refusal seen by the caller comes from the loader
    // and not from the device.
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

// <tmp>/sounds/click.wav, a whole sound, and <tmp>/sounds/broken.wav, cut short.
const fs::path& soundRoot() {
    // The static runs this once per process, so later inputs find the two sound files already in
    // place.
    static const fs::path made = [] {
        const fs::path& root = fuzz::processTempDir();
        fs::create_directories(root / "sounds");
        // The length is passed because the literal holds zero bytes, and a plain C string would
        // end at the first of them.
        const std::string wav(
            "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0"
            "\x01\0\x08\0data\x08\0\0\0\x80\x90\xa0\x90\x80\x70\x60\x70",
            52);
        std::ofstream(root / "sounds" / "click.wav", std::ios::binary) << wav;
        std::ofstream(root / "sounds" / "broken.wav", std::ios::binary) << wav.substr(0, 40);
        return root;
    }();
    return made;
}

// Turns a SoundError into its message so that two refusals can be compared as text. Any other
// exception passes through and ends the run as a failure.
std::optional<std::string> refusal(const std::function<void()>& run) {
    try {
        run();
    } catch (const SoundError& e) {
        return e.what();
    }
    return std::nullopt;
}

void checksCatalogue(std::string_view text) {
    SoundCatalogue parsed;
    // The name given here is that of the file written below, since the messages start with it and
    // must match to the letter.
    const auto parseRefusal = refusal([&] { parsed = parseSoundCatalogue(text, "catalogue.txt"); });

    const fs::path file = soundRoot() / "catalogue.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // loadSounds opens it. Truncating removes the rest of a longer earlier input.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    LoadRecorder audio;
    SoundCatalogue loaded;
    const auto loadRefusal =
        refusal([&] { loaded = loadSounds(audio, file.string(), soundRoot().string()); });

    if (parseRefusal) {
        // Comparing the optionals also fails when loading accepts what parsing refused.
        require(loadRefusal == parseRefusal, "loading refuses what parsing refuses, alike");
        return;
    }
    require(!parsed.entries.empty() && parsed.entries.size() <= SoundCatalogue::kMaxEntries,
            "one to kMaxEntries sounds");
    // Not wrapped in refusal: an error from text made of parsed sounds is itself a failure and
    // must escape.
    const SoundCatalogue again = parseSoundCatalogue(catalogueText(parsed), "again.txt");
    require(sameSounds(again, parsed), "a catalogue reads back the same");

    bool listsBroken = false;
    // Any name other than click.wav and broken.wav has no file here, and a missing file does not
    // stop the loading.
    for (const SoundEntry& e : parsed.entries) listsBroken = listsBroken || e.file == "broken.wav";
    require(loadRefusal.has_value() == listsBroken, "only a damaged file stops the loading");
    if (loadRefusal) return;
    require(sameSounds(loaded, parsed), "loading gives the catalogue parsed");
    // The count comes first so that the loop below stays within the recorded list.
    require(audio.loaded.size() == parsed.entries.size(), "every sound goes to the device");
    for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
        require(audio.loaded[i] == parsed.entries[i].name + " sounds/" + parsed.entries[i].file,
                "as its name and file below the sound root");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Inputs under four bytes, an empty one included, fail this test and are read as catalogues.
    if (input.starts_with("RIFF")) {
        checksSound(input);
    } else {
        checksCatalogue(input);
    }
    return 0;
}

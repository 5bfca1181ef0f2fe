// The files the build renders: the game finds every sound it plays, each
// file is a well-formed, audible WAV, and the synthesizer gives the same
// bytes whenever and in whatever order it renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "synth/render.hpp"
#include "synth/signal.hpp"
#include "wav_probe.hpp"

namespace kelvorn::synth {
namespace {

using test::probeWav;

const std::string kAssets = KELVORN_TEST_ASSET_DIR;
const std::string kRendered = std::string(KELVORN_TEST_GENERATED_ASSET_DIR) + "/sounds/";

const SynthInputs& inputs() {
    static const SynthInputs loaded =
        loadInputs(kAssets + "/sounds/catalogue.txt", kAssets + "/sounds/recipes.txt");
    return loaded;
}

const CatalogueEntry* find(const std::string& name) {
    for (const CatalogueEntry& e : inputs().catalogue)
        if (e.name == name) return &e;
    return nullptr;
}

// Every sound the game plays, and whether it repeats (the music and the
// grinding loops do; everything else plays once).
struct GameSound {
    const char* name;
    Play play;
};

constexpr GameSound kGameSounds[] = {
    {"ClickSound", Play::Once},    {"Main1Sound", Play::Loop},    {"Main3Sound", Play::Loop},
    {"IshiSound1", Play::Once},    {"IshiSound2", Play::Loop},    {"IshiSound3", Play::Loop},
    {"IshiSound4", Play::Loop},    {"ReleaseSound", Play::Once},  {"PiroSound", Play::Once},
    {"Kao1Sound", Play::Once},     {"Kao2Sound", Play::Once},     {"Kao3Sound", Play::Once},
    {"Kao4Sound", Play::Once},     {"Kao5Sound", Play::Once},     {"Kao6Sound", Play::Once},
    {"Kao7Sound", Play::Once},     {"Kao8Sound", Play::Once},     {"Kao9Sound", Play::Once},
    {"Kao10Sound", Play::Once},    {"Kao11Sound", Play::Once},    {"PageSound", Play::Once},
    {"FusumaSound1", Play::Once},  {"FusumaSound2", Play::Once},  {"SozaiMogiSound", Play::Once},
    {"KoeSound1", Play::Once},     {"KoeSound2", Play::Once},     {"KoeSound3", Play::Once},
    {"KoeSound4", Play::Once},     {"SozaiGetSound", Play::Once}, {"SozaiFailSound", Play::Once},
    {"ClockSound", Play::Once},    {"TimeUpSound", Play::Once},   {"CatSound", Play::Once},
    {"SaitenSound", Play::Once},   {"GameOverSound", Play::Once}, {"GaugeUpSound", Play::Once},
    {"TsudumiSound", Play::Once},  {"ShineSound", Play::Once},    {"FireSound", Play::Once},
    {"GaragaraSound", Play::Once}, {"NGetSound", Play::Once},     {"RGetSound", Play::Once},
    {"SRGetSound", Play::Once},    {"SSRGetSound", Play::Once},
};

TEST(SoundCatalogue, ListsEverySoundTheGamePlays) {
    for (const GameSound& sound : kGameSounds) {
        const CatalogueEntry* entry = find(sound.name);
        ASSERT_NE(entry, nullptr) << sound.name << " is missing from the catalogue";
        EXPECT_EQ(entry->play, sound.play) << sound.name;
    }
}

TEST(SoundFiles, EveryRenderedFileIsWellFormedAudibleAndTheSynthesizersOwnOutput) {
    for (const CatalogueEntry& sound : inputs().catalogue) {
        SCOPED_TRACE(sound.name + " -> " + sound.file);
        const auto bytes = test::readBytes(kRendered + sound.file);
        ASSERT_FALSE(bytes.empty()) << "not rendered; build the kelvorn_sounds target";
        const auto wav = probeWav(bytes);
        ASSERT_EQ(wav.problem, "");
        EXPECT_EQ(wav.sampleRate, kSampleRate);
        const double seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate;
        EXPECT_GT(seconds, 0.005);
        EXPECT_LE(seconds, sound.play == Play::Loop ? 41.0 : 6.0);
        EXPECT_GT(test::rms(wav.samples, 0, wav.samples.size()), 0.01) << "nearly silent";
        // The build ran the tool in another process: same bytes here.
        EXPECT_TRUE(bytes == renderWav(inputs(), sound)) << "differs from a fresh render";
    }
}

TEST(SoundFiles, RenderingAgainInAnotherOrderGivesTheSameBytes) {
    // One sound of every kind, forwards and then backwards, so no render can
    // depend on what was rendered before it.
    const std::vector<std::string> names = {"Main3Sound", "IshiSound3", "FusumaSound1", "Kao4Sound",
                                            "GaragaraSound"};
    std::vector<std::vector<std::uint8_t>> forwards;
    for (const std::string& name : names) forwards.push_back(renderWav(inputs(), *find(name)));
    for (std::size_t i = names.size(); i-- > 0;)
        EXPECT_TRUE(renderWav(inputs(), *find(names[i])) == forwards[i]) << names[i];
}

TEST(SoundFiles, LoopsJoinTheirEndToTheirStartWithoutAClick) {
    for (const CatalogueEntry& sound : inputs().catalogue) {
        if (sound.play != Play::Loop) continue;
        SCOPED_TRACE(sound.name);
        const auto x = probeWav(test::readBytes(kRendered + sound.file)).samples;
        ASSERT_GT(x.size(), 1000u);
        // Across the loop point the wave moves on as it did just before it.
        // A loop whose ringing notes or filters were cut off at its end, or
        // whose start began from silence, jumps there instead.
        constexpr std::size_t kBefore = 64;
        double usualStep = 0.0;
        for (std::size_t i = x.size() - kBefore; i < x.size(); ++i)
            usualStep += std::fabs(x[i] - x[i - 1]);
        usualStep /= kBefore;
        const double seam = std::fabs(x.front() - x.back());
        EXPECT_LE(seam, 4.0 * usualStep) << "jump " << seam << " after steps of " << usualStep;
    }
}

}  // namespace
}  // namespace kelvorn::synth

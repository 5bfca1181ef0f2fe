/*
 * Creates the game's sounds, loads their recordings and checks that none is missing from the
 * catalogue. A GameSound holds no recording, just the audio pointer and a name; that name ties it
 * to its catalogue entry and is what play() hands to the audio. The audio object must therefore
 * outlive the sounds.
 */
#include "shell/sounds.hpp"

#include <filesystem>

#include "runtime/sound_catalogue.hpp"

namespace kelvorn::game {

namespace {

// Index i holds the sound numbered i + 1: index 0 is Kao1Sound and index 10 is Kao11Sound. Each
// element is written out because GameSound has no default constructor.
std::array<GameSound, 11> kaoSounds(platform::Audio& audio) {
    return {GameSound(audio, "Kao1Sound"), GameSound(audio, "Kao2Sound"),
            GameSound(audio, "Kao3Sound"), GameSound(audio, "Kao4Sound"),
            GameSound(audio, "Kao5Sound"), GameSound(audio, "Kao6Sound"),
            GameSound(audio, "Kao7Sound"), GameSound(audio, "Kao8Sound"),
            GameSound(audio, "Kao9Sound"), GameSound(audio, "Kao10Sound"),
            GameSound(audio, "Kao11Sound")};
}

}  // namespace

// The initialisers only record names; loading waits for the constructor body.
Sounds::Sounds(platform::Audio& audio, const std::string& assetRoot, const std::string& soundRoot)
    : clickSound(audio, "ClickSound"),
      main1Sound(audio, "Main1Sound"),
      main3Sound(audio, "Main3Sound"),
      ishiSound1(audio, "IshiSound1"),
      ishiSound2(audio, "IshiSound2"),
      ishiSound3(audio, "IshiSound3"),
      ishiSound4(audio, "IshiSound4"),
      releaseSound(audio, "ReleaseSound"),
      piroSound(audio, "PiroSound"),
      kaoSound(kaoSounds(audio)),
      pageSound(audio, "PageSound"),
      fusumaSound1(audio, "FusumaSound1"),
      fusumaSound2(audio, "FusumaSound2"),
      sozaiMogiSound(audio, "SozaiMogiSound"),
      koeSound1(audio, "KoeSound1"),
      koeSound2(audio, "KoeSound2"),
      koeSound3(audio, "KoeSound3"),
      koeSound4(audio, "KoeSound4"),
      sozaiGetSound(audio, "SozaiGetSound"),
      sozaiFailSound(audio, "SozaiFailSound"),
      clockSound(audio, "ClockSound"),
      timeUpSound(audio, "TimeUpSound"),
      catSound(audio, "CatSound"),
      saitenSound(audio, "SaitenSound"),
      gameOverSound(audio, "GameOverSound"),
      gaugeUpSound(audio, "GaugeUpSound"),
      tsudumiSound(audio, "TsudumiSound"),
      shineSound(audio, "ShineSound"),
      fireSound(audio, "FireSound"),
      garagaraSound(audio, "GaragaraSound"),
      nGetSound(audio, "NGetSound"),
      rGetSound(audio, "RGetSound"),
      srGetSound(audio, "SRGetSound"),
      ssrGetSound(audio, "SSRGetSound") {
    // The two roots are separate: the catalogue is read below assetRoot, the recordings below
    // soundRoot.
    const SoundCatalogue catalogue = loadSounds(
        audio, (std::filesystem::path(assetRoot) / "sounds" / "catalogue.txt").string(), soundRoot);
    // Without a catalogue everything plays silently; with one, a sound the
    // game plays but the catalogue forgot would be silent without a word.
    if (catalogue.entries.empty()) return;
    // Needs an entry for each sound in Sounds, now 33 single ones and the 11 of kaoSound, 44 in
    // all. A new sound left out here would escape the check below.
    const GameSound* const played[] = {
        &clickSound,   &main1Sound,   &main3Sound,  &ishiSound1,    &ishiSound2,    &ishiSound3,
        &ishiSound4,   &releaseSound, &piroSound,   &kaoSound[0],   &kaoSound[1],   &kaoSound[2],
        &kaoSound[3],  &kaoSound[4],  &kaoSound[5], &kaoSound[6],   &kaoSound[7],   &kaoSound[8],
        &kaoSound[9],  &kaoSound[10], &pageSound,   &fusumaSound1,  &fusumaSound2,  &sozaiMogiSound,
        &koeSound1,    &koeSound2,    &koeSound3,   &koeSound4,     &sozaiGetSound, &sozaiFailSound,
        &clockSound,   &timeUpSound,  &catSound,    &saitenSound,   &gameOverSound, &gaugeUpSound,
        &tsudumiSound, &shineSound,   &fireSound,   &garagaraSound, &nGetSound,     &rGetSound,
        &srGetSound,   &ssrGetSound};
    for (const GameSound* sound : played) {
        // The first missing name throws, so an error names one sound at a time and no Sounds
        // object comes into being. Catalogue entries that no sound here uses are not reported.
        if (catalogue.find(sound->name()) == nullptr)
            throw SoundError(catalogue.fileName + ": lists no " + sound->name());
    }
}

}  // namespace kelvorn::game

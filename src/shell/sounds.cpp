#include "shell/sounds.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/debug_log.hpp"

namespace kelvorn::game {

namespace {

std::array<GameSound, 11> kaoSounds(platform::Audio& audio) {
    return {GameSound(audio, "Kao1Sound"), GameSound(audio, "Kao2Sound"),
            GameSound(audio, "Kao3Sound"), GameSound(audio, "Kao4Sound"),
            GameSound(audio, "Kao5Sound"), GameSound(audio, "Kao6Sound"),
            GameSound(audio, "Kao7Sound"), GameSound(audio, "Kao8Sound"),
            GameSound(audio, "Kao9Sound"), GameSound(audio, "Kao10Sound"),
            GameSound(audio, "Kao11Sound")};
}

void loadManifest(platform::Audio& audio, const std::string& assetRoot) {
    const auto path = std::filesystem::path(assetRoot) / "sounds" / "catalogue.txt";
    std::ifstream in(path);
    if (!in) {
        debugLog("sounds: " + path.string() + " is missing; the game plays silently");
        return;
    }
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string name, file;
        if (words >> name >> file) audio.load(name, "sounds/" + file);
    }
}

}  // namespace

Sounds::Sounds(platform::Audio& audio, const std::string& assetRoot)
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
    loadManifest(audio, assetRoot);
}

}  // namespace kelvorn::game

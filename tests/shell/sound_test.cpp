// Music states, the volume levels and the sound switch.
#include <fstream>

#include "runtime/sound_catalogue.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::ShellFixture;
namespace fs = std::filesystem;

class Sound : public ShellFixture {
  protected:
    void SetUp() override { launch(); }
};

TEST_F(Sound, TheTitleStartsTheMainThemeWithThirtyThousandRepeatsAndTheSameStateDoesNotRestart) {
    // Drops what the launch logged; the theme must start during the title's ten frames.
    sounds();
    toLiveTitle();
    auto played = sounds();
    ASSERT_EQ(plays(played, "Main1Sound"), 1);
    // The assertion above guarantees a match, so the iterator can be dereferenced without
    // comparing it to end().
    const auto music =
        std::find_if(played.begin(), played.end(), [](auto& e) { return e.sound == "Main1Sound"; });
    EXPECT_EQ(music->repeats, 30000);
    EXPECT_EQ(music->level, "volume50");
    EXPECT_DOUBLE_EQ(music->factor, 0.5);
    // State 1 is already playing, so the call must leave no entry at all, neither a stop nor a
    // play.
    main->setMainSound(1);
    EXPECT_TRUE(sounds().empty());
    main->setMainSound(99);  // restarts the current state from its beginning
    played = sounds();
    EXPECT_EQ(plays(played, "Main1Sound"), 1);
    EXPECT_EQ(played.front().event, "stop");
    main->setMainSound(0);
    played = sounds();
    EXPECT_EQ(played.back().level, "volume0");
    EXPECT_EQ(main->mainSoundFlg, 0);
}

TEST_F(Sound, MutingClicksAndSilencesTheMusicAtOnceUnmutingIsSilentAndDoesNotRestart) {
    toLiveTitle();
    sounds();
    tap("startScene.sound_btn");
    auto played = sounds();
    // Exactly two entries: the click, played before the switch takes effect and so at factor 1,
    // then a factor change. With no stop or play among them the music keeps its position while
    // silent.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, "ClickSound");
    EXPECT_DOUBLE_EQ(played[0].factor, 1);
    EXPECT_EQ(played[1].event, "factor");
    EXPECT_DOUBLE_EQ(played[1].factor, 0);
    EXPECT_EQ(main->startScene->child<MovieClip>("sound_btn")->currentFrame(), 2);
    EXPECT_EQ(recordInt(save::keys::soundNg), 1);
    // No sound at this level is playing here; the switch changes the stored levels too, so sounds
    // started later are also silent.
    EXPECT_DOUBLE_EQ(main->levels.volume250.factor, 0);

    tap("startScene.sound_btn");
    played = sounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_DOUBLE_EQ(played[0].factor, 0);  // the click at the muted level
    EXPECT_EQ(played[1].event, "factor");
    // Back to the 0.5 of volume50, the level the theme was started at.
    EXPECT_DOUBLE_EQ(played[1].factor, 0.5);
    EXPECT_EQ(recordInt(save::keys::soundNg), 0);
    EXPECT_DOUBLE_EQ(main->levels.volume250.factor, 2.5);
}

TEST_F(Sound, TheStoredSwitchHoldsAcrossLaunchesAndOnlyAOneMutes) {
    struct Stored {
        save::Value value;
        int soundNg;
    };
    // Only a value equal to one mutes, whether stored as an integer or as 1.0; 2 and null leave
    // the sound on.
    for (const Stored& s : {Stored{1, 1}, Stored{2, 0}, Stored{nullptr, 0}, Stored{1.0, 1}}) {
        record()[std::string(save::keys::soundNg)] = s.value;
        // launch() tears this run down and reads the record from storage, so the value has to be
        // written out first.
        main->so->flush();
        launch();
        EXPECT_EQ(main->soundNg, s.soundNg);
        EXPECT_DOUBLE_EQ(main->levels.clickVolume.factor, s.soundNg == 1 ? 0 : 1);
    }
}

TEST_F(Sound, ACatalogueThatLacksASoundOfTheGameIsRefused) {
    // Lies under dir, so TearDown() removes the altered catalogue along with the storage.
    fs::create_directories(dir / "assets" / "sounds");
    std::ifstream in(std::string(KELVORN_TEST_ASSET_DIR) + "/sounds/catalogue.txt");
    std::ofstream out(dir / "assets" / "sounds" / "catalogue.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("PiroSound")) out << line << '\n';
    }
    // The stream buffers its output, so it must be closed before Sounds reads the file, or lines
    // could be missing for the wrong reason.
    out.close();
    try {
        // The constructor itself has to throw; reaching FAIL() means that the incomplete catalogue
        // was accepted.
        Sounds(platform->audio(), (dir / "assets").string(), KELVORN_TEST_GENERATED_ASSET_DIR);
        FAIL() << "accepted";
    } catch (const SoundError& e) {
        EXPECT_STREQ(e.what(), "catalogue.txt: lists no PiroSound");
    }
}

}  // namespace
}  // namespace kelvorn::game

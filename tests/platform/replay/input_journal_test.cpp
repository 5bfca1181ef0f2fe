/*
 * Checks that InputJournal queues touches and notices until deliver, passes them to its receivers
 * in order, and writes them as a script between counts of frames. The first tests use a recording
 * receiver or a counter, so that order and text can be compared exactly. The last test drives a
 * real headless game through the journal, then feeds the written script to a ScriptRunner on a
 * second game and compares both save records. The script only replays faithfully if deliver comes
 * before a frame and frameRan after it.
 */
#include "platform/replay/input_journal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/driver/script_runner.hpp"

namespace kelvorn::platform {
namespace {

struct Delivered {
    std::vector<std::string> log;
    // The callbacks capture this, so the Delivered object must outlive the journal and stay where
    // it is. The tests declare it before the journal, which makes it the last of the two to be
    // destroyed.
    InputJournal::Receivers receivers() {
        return {[this](TouchPhase phase, int id, double x, double y) {
                    log.push_back(std::to_string(static_cast<int>(phase)) + "#" +
                                  std::to_string(id) + "@" + InputJournal::exactNumber(x) + "," +
                                  InputJournal::exactNumber(y));
                },
                [this](LifecycleNotice notice) {
                    log.push_back("notice" + std::to_string(static_cast<int>(notice)));
                }};
    }
};

TEST(InputJournal, HandsInputOverAtTheFrameBoundaryInTheOrderItCame) {
    Delivered game;
    InputJournal journal(game.receivers());
    journal.postTouch(TouchPhase::Down, 0, 1, 2);
    journal.postNotice(LifecycleNotice::Deactivate);
    journal.postTouch(TouchPhase::Up, 3, 1.5, 2.5);
    EXPECT_TRUE(game.log.empty());
    journal.deliver();
    EXPECT_EQ(game.log, (std::vector<std::string>{"0#0@1,2", "notice0", "2#3@1.5,2.5"}));
    // A second delivery with nothing new posted must not repeat the first three entries.
    journal.deliver();
    EXPECT_EQ(game.log.size(), 3u);
}

TEST(InputJournal, WaitsWithWhatTheGamePostsWhileItDelivers) {
    // The touch receiver has to post to the journal that is being constructed with it, so it goes
    // through a pointer that is filled in afterwards. That is in time, because receivers run only
    // from deliver. The notice receiver can be left empty since no notice is posted here.
    InputJournal* self = nullptr;
    int delivered = 0;
    InputJournal journal({[&](TouchPhase, int, double, double) {
                              if (++delivered == 1) self->postTouch(TouchPhase::Move, 0, 0, 0);
                          },
                          {}});
    self = &journal;
    journal.postTouch(TouchPhase::Down, 0, 0, 0);
    journal.deliver();
    // The touch posted from inside the receiver stays queued; handling it in the same call would
    // have given 2.
    EXPECT_EQ(delivered, 1);
    journal.deliver();
    EXPECT_EQ(delivered, 2);
}

TEST(InputJournal, WritesTheInputAsDriverCommandsWithTheFramesBetween) {
    Delivered game;
    InputJournal journal(game.receivers());
    std::ostringstream text;
    journal.record(text, "# header");
    const double awkward = 0.1 + 0.2;  // not 0.3: its every bit must come back
    // Frames are only counted here. The count is written as one command when something follows it,
    // so these two calls become "frames 2" ahead of the touch.
    journal.frameRan();
    journal.frameRan();
    journal.postTouch(TouchPhase::Down, 0, awkward, 470);
    // A touch id other than 0 is written after the coordinates, as in "move -2.5 1e-07 7"; for id
    // 0 it is left out.
    journal.postTouch(TouchPhase::Move, 7, -2.5, 1e-7);
    journal.deliver();
    journal.frameRan();
    journal.postNotice(LifecycleNotice::Deactivate);
    journal.deliver();
    journal.frameRan();
    // Adds to the one frame already counted, giving 25,000,001. With at most 10,000,000 frames to
    // a command, this is written as 10,000,000 + 10,000,000 + 5,000,001.
    journal.framesPassed(25'000'000);  // longer than one command may run
    journal.postNotice(LifecycleNotice::Activate);
    journal.deliver();
    journal.frameRan();
    journal.postNotice(LifecycleNotice::Exit);
    journal.postTouch(TouchPhase::Up, 0, 1, 1);  // nothing comes after the end
    journal.deliver();
    journal.frameRan();
    journal.finish();
    EXPECT_EQ(text.str(),
              "# header\n"
              "frames 2\n"
              "down 0.30000000000000004 470\n"
              "move -2.5 1e-07 7\n"
              "frames 1\n"
              "deactivate\n"
              "frames 10000000\n"
              "frames 10000000\n"
              "frames 5000001\n"
              "activate\n"
              "frames 1\n"
              "exit\n");
    // Down, Move, Deactivate, Activate and Exit make five. The Up posted after Exit is missing
    // here as well as in the text, so the game and the script end at the same point.
    EXPECT_EQ(game.log.size(), 5u);
}

// A session played through the journal, as the desktop plays one, and its
// record replayed by the driver: the same save record, pauses included.
TEST(InputJournal, ARecordedSessionReplaysToTheSameSaveRecord) {
    headless::HeadlessOptions options;
    options.device = *headless::deviceProfile("windows");
    options.render = false;
    options.memoryStorage = true;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};

    // The script and the save record are declared outside the block because they must survive the
    // first platform and game, which are gone before the replay starts.
    std::ostringstream script;
    nlohmann::json played;
    {
        headless::HeadlessPlatform platform(options);
        headless::GameSession game(platform, 3);
        InputJournal journal({[&](TouchPhase phase, int id, double x, double y) {
                                  platform.stage().touch(phase, id, x, y);
                              },
                              [&](LifecycleNotice notice) {
                                  if (notice == LifecycleNotice::Deactivate)
                                      platform.lifecycle().deactivate();
                                  if (notice == LifecycleNotice::Activate)
                                      platform.lifecycle().activate();
                                  if (notice == LifecycleNotice::Exit) platform.lifecycle().exit();
                              }});
        journal.record(script, "# a session");
        // Delivering first puts the input into the script ahead of the frame that reacts to it,
        // and counting after the step makes that frame part of the next "frames" command. Another
        // order would shift the replayed input by a frame.
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                journal.deliver();
                platform.step();
                journal.frameRan();
            }
        };
        const auto tap = [&](double x, double y) {
            journal.postTouch(TouchPhase::Down, 0, x, y);
            journal.postTouch(TouchPhase::Up, 0, x, y);
        };
        frames(10);
        tap(150, 898);  // the help
        frames(20);
        tap(532, 80);  // closed: the first start goes on to the mill
        tap(320, 503);
        frames(60);
        const double grip = 3.0 * 0 + 1.5;
        // Gives a point on a circle of radius 168 around (320, 470), with 0 degrees at (320, 638)
        // and 90 degrees at (488, 470).
        const auto around = [](double degrees) {
            const double a = degrees * std::numbers::pi / 180;
            return Point{320 + 168 * std::sin(a), 470 + 168 * std::cos(a)};
        };
        journal.postTouch(TouchPhase::Down, 0, around(grip).x, around(grip).y);
        // One move per frame, 7.3 degrees each: 120 moves add up to 876 degrees, almost two and a
        // half turns.
        for (int i = 1; i <= 120; ++i) {
            journal.postTouch(TouchPhase::Move, 0, around(grip + 7.3 * i).x,
                              around(grip + 7.3 * i).y);
            frames(1);
        }
        journal.postTouch(TouchPhase::Up, 0, around(grip).x, around(grip).y);
        frames(5);
        journal.postNotice(LifecycleNotice::Deactivate);
        frames(1);
        // A minute away: no frames run, the time passes all the same.
        for (int i = 0; i < 24 * 60; ++i) platform.step();
        // The loop above steps the platform without telling the journal, so its 1440 steps are
        // reported here in one call. Without this the replay would be 1440 frames short.
        journal.framesPassed(24 * 60);
        journal.postNotice(LifecycleNotice::Activate);
        journal.deliver();
        frames(30);
        // Pausing again stores the time, the minute away included.
        journal.postNotice(LifecycleNotice::Deactivate);
        frames(1);
        journal.postNotice(LifecycleNotice::Exit);
        // Exit is still queued until this call, so it has to be delivered before the recording is
        // finished and the save record is taken.
        journal.deliver();
        journal.finish();
        played = game.record();
    }
    // Two records in which nothing happened would also be equal, so this and the next check make
    // sure that the session really ground something and stored a pause.
    ASSERT_GT(played.value("konaRyou", 0.0), 0.0) << "the mill did not grind";
    ASSERT_NE(played.value("lastAppData", 0), 0) << "the pause did not happen";

    headless::HeadlessPlatform platform(options);
    // The replay starts from the same options and the same second argument as the recorded
    // session, so that the script is the only source of input that can make a difference.
    headless::GameSession game(platform, 3);
    headless::ScriptRunner runner(platform, [&game] { return game.record(); });
    std::istringstream in(script.str());
    std::ostringstream out, err;
    ASSERT_EQ(runner.run(in, out, err), 0) << err.str() << script.str().substr(0, 400);
    EXPECT_EQ(game.record(), played);
}

}  // namespace
}  // namespace kelvorn::platform

// The title's start-up side effects: push registration, the full-screen ad, the install ping.
#include <gmock/gmock.h>

#include "net/nx_push_ios.hpp"
#include "shell_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::ShellFixture;

class StartUpEffects : public ShellFixture {
  protected:
    // The install pings sent, as their addresses.
    static std::vector<std::string> pings(const std::vector<std::string>& lines) {
        // Keeps the lines that begin with the prefix and cuts it off. The tests match the result
        // with a one-element ElementsAre, which therefore also proves that exactly one ping was
        // sent.
        std::vector<std::string> out;
        const std::string prefix = "install ping: ";
        for (const std::string& l : lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        }
        return out;
    }
};

TEST_F(StartUpEffects, FirstLaunchOnIOSRegistersForPushShowsNoFullScreenAdAndPingsWithOsOne) {
    launch("ios");
    // Discards the lines of the launch, so the counts below cover only the title's ten frames.
    log();
    toLiveTitle();
    // Taking the log empties it, so the lines are kept in a variable for the several checks that
    // follow.
    const auto lines = log();
    EXPECT_EQ(recordInt(save::keys::pushFlg), 1);
    ASSERT_TRUE(main->push);
    EXPECT_EQ(main->push->apn_div, "development");
    EXPECT_EQ(platform->notifications().subscriptions(), 1);
    EXPECT_EQ(count(lines, "ad_zengamen._start()"), 0);
    EXPECT_EQ(count(lines, "install ping: http"), 1);
    EXPECT_THAT(pings(lines), ::testing::ElementsAre(::testing::EndsWith("&os=1")));
    EXPECT_EQ(main->infoDialogFlg, 1);
}

TEST_F(StartUpEffects, FirstLaunchElsewhereOnlySetsTheFlagAndPingsWithOsTwo) {
    launch("android");
    log();
    toLiveTitle();
    const auto lines = log();
    EXPECT_EQ(recordInt(save::keys::pushFlg), 1);
    EXPECT_FALSE(main->push);
    EXPECT_THAT(pings(lines), ::testing::ElementsAre(::testing::EndsWith("&os=2")));
}

TEST_F(StartUpEffects, LaterLaunchesOpenTheFullScreenAdOnTheFirstTitleOnly) {
    launch();
    toLiveTitle();
    // launch() rebuilds the game but keeps the storage directory, so this second run finds the
    // record the first one stored and is no longer a first launch.
    launch();
    log();
    toLiveTitle();
    EXPECT_EQ(count(log(), "ad_zengamen._start()"), 1);
    // Builds a second title within the same run; it passes its gate too, but must not start the ad
    // again.
    main->gameToTitle();
    frames(10);
    EXPECT_EQ(count(log(), "ad_zengamen._start()"), 0);
}

TEST_F(StartUpEffects, AFailedPingWritesNothingAndIsSentAgainAtTheNextTitle) {
    // serviceHost is empty in this fixture, so the platform runs without network and the ping has
    // to fail.
    launch();
    toLiveTitle();
    frames(1);  // the request's error arrives between frames
    // The key must be absent altogether, not merely 0; recordInt() could not tell the two apart.
    EXPECT_EQ(record().count(std::string(save::keys::install)), 0u);
    log();
    main->gameToTitle();
    frames(10);
    EXPECT_THAT(pings(log()), ::testing::ElementsAre(::testing::StartsWith(
                                  "http://127.0.0.1:8724/install/kelvorn_install.php?ram=")));
}

TEST_F(StartUpEffects, ACompletedPingSetsInstallAndIsNeverSentAgain) {
    launch();
    // Written straight into the live record, before the title passes its gate and decides about
    // the ping.
    record()[std::string(save::keys::install)] = 1;  // as a completed ping leaves it
    log();
    toLiveTitle();
    EXPECT_EQ(count(log(), "_install.php"), 0);
}

struct Descriptor {
    std::string text;
    std::string apn_div;
};

class PushEnvironment : public ::testing::TestWithParam<Descriptor> {};

TEST_P(PushEnvironment, IsReadFromTheDescriptorIgnoringCommentsAndWhiteSpace) {
    EXPECT_EQ(NxPushIOS::environmentOf(GetParam().text), GetParam().apn_div);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, PushEnvironment,
    ::testing::Values(
        Descriptor{"<!-- <string>production</string> --><string>development</string>",
                   "development"},
        Descriptor{"<string>production</string><string>development</string>", "production"},
        Descriptor{"<string>pro duc\ttion\n</string>", "production"},
        Descriptor{"<string>\u3000development</string>", "development"},
        Descriptor{"<!--<string>production</string>--><!--<string>development</string>-->", ""},
        Descriptor{"", ""}));

}  // namespace
}  // namespace kelvorn::game

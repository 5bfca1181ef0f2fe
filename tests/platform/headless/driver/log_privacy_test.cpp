// The first launch on iOS registers for push; the device token it sends is
// a credential and reaches the debug log only shortened.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {
namespace {

TEST(LogPrivacy, ThePushRegistrationLogsTheDeviceTokenShortened) {
    HeadlessOptions options;
    options.device = *deviceProfile("ios");
    options.render = false;
    options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
    HeadlessPlatform platform(options);
    takeDebugLog();  // what earlier tests left
    GameSession game(platform, 1);
    for (int i = 0; i < 48; ++i) platform.step();

    const std::string token = HeadlessNotifications::deviceToken();
    const std::string shortened =
        "registration_id=" + token.substr(0, 4) + "..." + token.substr(token.size() - 4);
    bool registrationLogged = false;
    for (const std::string& line : takeDebugLog()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        registrationLogged = registrationLogged || line.find(shortened) != std::string::npos;
    }
    EXPECT_TRUE(registrationLogged) << "the registration request was not logged at all";
}

}  // namespace
}  // namespace kelvorn::headless

// A session played in the real desktop window with --record replays in the
// headless driver to the very same save record.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

#include "game_process.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/driver/script_runner.hpp"
#include "platform/replay/virtual_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/my_file_object.hpp"
#include "save/record_json.hpp"
#include "x_display.hpp"

namespace kelvorn::testing {
namespace {

namespace fs = std::filesystem;

// A loopback port nothing listens on: the ads fail at once, as offline.
int closedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads
    // back which. Closing the socket leaves that port without a listener; ntohs turns it into host
    // order for the --service argument.
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// The record a storage directory holds, as the game would open it.
nlohmann::json storedRecord(const fs::path& directory) {
    // The resets bracket the read because useStorage and getLocal are static: this process reads
    // two directories in turn, and the storage and clock handed over here are locals that end on
    // return.
    save::MyFileObject::resetRun();
    platform::DirectoryStorage storage(directory);
    platform::VirtualClock clock;
    save::MyFileObject::useStorage(storage, clock);
    const nlohmann::json record = save::toJson(save::MyFileObject::getLocal("kelvorn")->data);
    save::MyFileObject::resetRun();
    return record;
}

// Moves the X pointer with xdotool inside the window under test. Callers give design units; the
// area, offset and scale from the game's ready message turn them into window pixels.
class Pointer {
  public:
    Pointer(std::string display, unsigned long window, const nlohmann::json& ready)
        : display_(std::move(display)), window_(std::to_string(window)), ready_(ready) {}
    // Design units to the window's pixels.
    std::string at(double x, double y) const {
        // Area and offset are in pixels already, so only x is scaled. With both at 0 and a scale
        // of 0.5, design (320, 503) becomes "160 252", as lround takes 251.5 away from zero.
        const auto px =
            std::lround(ready_["areaX"].get<double>() + ready_["offsetX"].get<double>() +
                        ready_["scale"].get<double>() * x);
        const auto py =
            std::lround(ready_["areaY"].get<double>() + ready_["offsetY"].get<double>() +
                        ready_["scale"].get<double>() * y);
        return std::to_string(px) + " " + std::to_string(py);
    }
    bool run(const std::string& actions) const {
        // The actions pass through a shell, so they must hold plain xdotool words. Output is
        // dropped, and a non-zero exit status gives false.
        const std::string command =
            "DISPLAY=" + display_ + " xdotool " + actions + " > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    bool click(double x, double y) const {
        return run("mousemove --window " + window_ + " " + at(x, y) + " click 1");
    }
    // Grips the mill's handle and turns it `steps` times by `degrees`, as
    // fast as a hand would.
    bool circle(int steps, double degrees) const {
        // Angle 0 lies straight below the centre (320, 470), as sine goes to x and cosine to y,
        // which grows downwards. 0 degrees gives (320, 638) and 90 gives (488, 470), so growing
        // angles turn counter-clockwise on screen.
        const auto around = [this](double d) {
            const double a = d * std::numbers::pi / 180;
            return at(320 + 168 * std::sin(a), 470 + 168 * std::cos(a));
        };
        // The whole gesture is one xdotool call, so no process start falls between two moves and
        // the button stays down from the first point to the last. The sleeps alone make 150 steps
        // last 4.5 seconds.
        std::string actions = "mousemove --window " + window_ + " " + around(1.5) + " mousedown 1";
        for (int i = 1; i <= steps; ++i)
            actions +=
                " mousemove --window " + window_ + " " + around(1.5 + degrees * i) + " sleep 0.03";
        return run(actions + " mouseup 1");
    }

  private:
    std::string display_;
    std::string window_;
    nlohmann::json ready_;
};

TEST(DesktopRecord, ASessionRecordedInTheWindowReplaysHeadlessToTheSameSave) {
    if (!fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    auto x = XServer::start(900, 1100);
    if (!x) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const fs::path dir = fs::temp_directory_path() / ("kelvorn-record-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path session = dir / "session.script";
    {
        GameProcess game(x->display(), dir / "desktop", dir / "stderr.txt",
                         {"--window", "640x960", "--seed", "1", "--record", session.string(), "--service",
                          "127.0.0.1:" + std::to_string(closedPort())});
        const nlohmann::json ready = game.receive(60);
        ASSERT_TRUE(ready.is_object() && ready.value("ready", false)) << "no first frame";
        // Waits for the answer, so the game has taken the command before the next pointer action.
        // A null answer after the deadline holds no "frames" and gives false.
        const auto frames = [&game](int n) {
            game.send("frames " + std::to_string(n));
            return game.receive().contains("frames");
        };
        ASSERT_TRUE(frames(30));
        const unsigned long window = findWindow(x->display(), "kelvorn");
        ASSERT_NE(window, 0u);
        const Pointer pointer(x->display(), window, ready);
        // The help, closed: the first start goes on to the mill.
        ASSERT_TRUE(pointer.click(150, 898));
        ASSERT_TRUE(frames(20));
        ASSERT_TRUE(pointer.click(532, 80));
        ASSERT_TRUE(frames(3));
        ASSERT_TRUE(pointer.click(320, 503));
        ASSERT_TRUE(frames(60));
        // 150 steps of 6 degrees are 900 degrees, two and a half turns of the handle.
        ASSERT_TRUE(pointer.circle(150, 6));
        ASSERT_TRUE(frames(20));
        // Away and back twice: the second pause stores the time, the time
        // away before it included (it passes in frames on the game's clock).
        for (const char* away : {"1.5", "0.3"}) {
            // Unmapping hides the window and mapping shows it again; the recording must hold this
            // as a deactivate line, which is looked for below.
            ASSERT_TRUE(pointer.run("windowunmap " + std::to_string(window) + " sleep " + away +
                                    " windowmap " + std::to_string(window)));
            ASSERT_TRUE(frames(10));
        }
        // quit() returns only when the process has ended, so the recording and the storage
        // directory are no longer being written when they are read below.
        game.quit();
    }
    std::ifstream file(session);
    const std::string script{std::istreambuf_iterator<char>(file), {}};
    // These searches name the kind of input a recording lacks, where the comparison at the end
    // would show only differing saves. The newline in front ties each word to the start of a
    // script line.
    ASSERT_NE(script.find("--seed 1 --device windows"), std::string::npos) << script;
    ASSERT_NE(script.find("\nmove "), std::string::npos) << script;
    ASSERT_NE(script.find("\nexit\n"), std::string::npos) << script;
    ASSERT_NE(script.find("\ndeactivate\n"), std::string::npos) << script;

    const nlohmann::json played = storedRecord(dir / "desktop");
    // Grinding and a stored pause are required first, since two saves of a game in which nothing
    // happened would be equal and prove nothing.
    ASSERT_GT(played.value("konaRyou", 0.0), 0.0) << "the mill did not grind:\n" << script;
    ASSERT_NE(played.value("lastAppData", 0), 0) << "the game was never paused";
    {
        // The device profile and the seed of the session below must be the ones the window was
        // played with, and the storage starts in a directory of its own, so the script is the only
        // source of progress.
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile("windows");
        options.render = false;
        options.storageDirectory = dir / "replay";
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        headless::HeadlessPlatform platform(options);
        headless::GameSession replay(platform, 1);
        headless::ScriptRunner runner(platform, [&replay] { return replay.record(); });
        std::istringstream in(script);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, out, err), 0) << err.str();
    }
    // The replay's session and platform have ended with the block above, before storedRecord
    // resets the run and opens the directory they used.
    EXPECT_EQ(storedRecord(dir / "replay"), played);
    // A failed ASSERT returns before this line and leaves the directory, with the recording and
    // the game's error output, for a look.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvorn::testing

/*
 * Runs text scripts through ScriptRunner on a headless platform that holds a small demo scene, and
 * checks the answers, the error text and the exit code. run() builds a new platform and scene on
 * every call, so two runs of one script can be compared with each other. The answers are read as
 * JSON lines, pictures as raw bytes from the fixture's temporary directory. Scripts that must fail
 * are rows of a parameter table, each with its exit code and its complete error line.
 */
#include "platform/headless/driver/script_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/demo_scene.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;

struct ScriptResult {
    int code = 0;
    std::string out;
    std::string err;
};

class DriverFixture : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    // Tests within one process reuse the path, which works because TearDown removes the directory
    // before the next SetUp makes it again.
    fs::path dir = fs::temp_directory_path() / ("kelvorn-driver-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // `setup` may wire the demo scene further; the stage holds the only reference to it.
    using Setup = std::function<void(HeadlessPlatform&, DemoScene&)>;

    ScriptResult run(const std::string& script, const std::string& device = "windows",
                     bool render = true, const Setup& setup = nullptr) {
        HeadlessOptions options;
        options.device = *deviceProfile(device);
        options.render = render;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        HeadlessPlatform platform(options);
        auto scene = std::make_shared<DemoScene>(platform.library(), platform.audio());
        scene->setName("demo");
        platform.stage().addChild(scene);
        if (setup) setup(platform, *scene);
        // Without this the local pointer would keep the scene alive until run() returns, and a
        // handler that removes the scene from the stage would no longer free it in the middle of a
        // touch.
        scene.reset();
        ScriptRunner runner(platform, nullptr);
        std::istringstream in(script);
        std::ostringstream out, err;
        ScriptResult result;
        result.code = runner.run(in, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // A file that cannot be opened reads as an empty string, so a caller that compares two files
    // must also check that there is something in them.
    std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DriverFixture, TheSameScriptGivesTheSameOutputAndTheSamePicture) {
    const auto script = [&](const std::string& png) {
        return "# turn the mill twice\nframes 3\ntap demo.turnBtn\nseconds 0.5\ndown 320 430 "
               "2\nmove 330 440 2\n"
               "up 330 440 2\ntap demo.turnBtn\nframes 5\nget demo.mill\nget "
               "demo.counter\nsounds\ntree\nshot " +
               png + "\n";
    };
    const ScriptResult first = run(script((dir / "a.png").string()));
    // Rendering is off in this run, yet its picture must match the first byte for byte: a shot may
    // not depend on the render option.
    const ScriptResult second = run(script((dir / "b.png").string()), "windows", false);
    ASSERT_EQ(first.code, 0) << first.err;
    // The two scripts differ only in the file name of the closing shot, so the comparison covers
    // the output up to the last object that opens with "height" and leaves out the rest.
    EXPECT_EQ(first.out.substr(0, first.out.rfind("{\"height\"")),
              second.out.substr(0, second.out.rfind("{\"height\"")));
    // The script taps the button twice and also drags with pointer 2 in between; the counter must
    // still read 2.
    EXPECT_NE(first.out.find("回した回数: 2"), std::string::npos);
    EXPECT_NE(first.out.find("\"label\":\"spin\""), std::string::npos);
    const std::string a = bytesOf(dir / "a.png");
    // Two missing pictures would both read as empty and compare equal, so the size is checked
    // first.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, bytesOf(dir / "b.png"));
}

TEST_F(DriverFixture, EveryAnswerIsOneJsonLine) {
    // Seven answers are due, one each from frames, get, log, record, deactivate, activate and
    // exit; the blank line and the # line give none.
    const ScriptResult r =
        run("\n# nothing\nframes 1\nget demo\nlog\nrecord\ndeactivate\nactivate\nexit\nframes 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    EXPECT_EQ(count, 7);  // nothing runs after exit
}

// As the menu's title button drops its whole scene, a touch may free what it
// touched; the answer still names it.
TEST_F(DriverFixture, ATouchThatRemovesItsTargetStillNamesIt) {
    // The raw down and up commands take coordinates, not a path, so a run of its own first asks
    // for the button's bounds. A button at x 100 with width 40 would be touched at x 120.
    const nlohmann::json button = nlohmann::json::parse(run("get demo.turnBtn\n").out)["bounds"];
    const std::string centre =
        std::to_string(button["x"].get<double>() + button["width"].get<double>() / 2) + " " +
        std::to_string(button["y"].get<double>() + button["height"].get<double>() / 2);
    struct Case {
        std::string command;
        TouchPhase removesOn;
    };
    // A tap is tried with the scene removed at its Down, so that its Up finds the target gone, and
    // again with the scene removed at its Up. The raw commands send one phase each, the up here
    // without any down before it.
    const std::vector<Case> cases = {{"tap demo.turnBtn", TouchPhase::Down},
                                     {"tap demo.turnBtn", TouchPhase::Up},
                                     {"down " + centre, TouchPhase::Down},
                                     {"up " + centre, TouchPhase::Up}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const ScriptResult r =
            run(c.command + "\nget demo\n", "windows", false,
                [&](HeadlessPlatform& platform, DemoScene& scene) {
                    // The handler holds the scene by plain reference; a captured shared pointer
                    // would keep it alive and defeat the test.
                    scene.child<MovieClip>("turnBtn")
                        ->touchHandlers(c.removesOn)
                        .attach(HandlerKey::of(&scene), [&platform, &scene](const TouchEvent&) {
                            platform.stage().removeChild(scene);
                        });
                });
        // The get after the touch fails on purpose, which proves that the scene is gone. The touch
        // itself was answered before that, so its JSON is the first line of the output.
        EXPECT_EQ(r.code, kExitUnknownPath) << "the scene should be gone";
        EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, r.out.find('\n')))["target"],
                  "demo.turnBtn");
    }
}

// The message is the complete error text less the final newline, which the test adds.
struct BadScript {
    std::string script;
    int code;
    std::string message;
};

// Names the case by the start of its script.
void PrintTo(const BadScript& bad, std::ostream* out) {
    *out << nlohmann::json(bad.script.substr(0, 40))
                .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

class DriverErrors : public DriverFixture, public ::testing::WithParamInterface<BadScript> {};

// The error output is compared whole, not searched, so a second message after the first would fail
// the case too.
TEST_P(DriverErrors, StopWithTheLineAndTheExitCode) {
    const ScriptResult r = run(GetParam().script);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_EQ(r.err, GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverErrors,
    ::testing::Values(
        BadScript{"frames 1\njump\n", 2, "line 2: unknown command \"jump\""},
        BadScript{"frames many\n", 2, "line 1: bad frame count \"many\" (a whole number)"},
        BadScript{"frames -1\n", 2, "line 1: frame count must not be negative"},
        BadScript{"down 10\n", 2, "line 1: usage: down|move|up X Y [ID]"},
        BadScript{"shot picture.jpg\n", 2, "line 1: shot needs a .png file name"},
        BadScript{"\n\nget demo.nothing\n", 3, "line 3: no object at \"demo.nothing\""},
        BadScript{"tap demo.counter.deeper\n", 3, "line 1: no object at \"demo.counter.deeper\""},
        BadScript{"get demo.#99999999999999999999\n", 3,
                  "line 1: no object at \"demo.#99999999999999999999\""},
        // Numbers out of bounds, and paths and names that cannot be right.
        BadScript{"frames 10000001\n", 2, "line 1: frame count must be at most 10000000"},
        BadScript{"frames 9223372036854775807\n", 2,
                  "line 1: frame count must be at most 10000000"},
        BadScript{"frames 99999999999999999999\n", 2,
                  "line 1: frame count must be at most 10000000"},
        BadScript{"seconds 1e300\n", 2, "line 1: seconds 1e+300 are more than 10000000 frames"},
        BadScript{"seconds 416667\n", 2, "line 1: seconds 416667 are more than 10000000 frames"},
        BadScript{"seconds -0.5\n", 2, "line 1: seconds must not be negative"},
        BadScript{"seconds nan\n", 2, "line 1: bad seconds \"nan\""},
        BadScript{"down 10 10 99999999999\n", 2, "line 1: pointer id must be at most 99"},
        BadScript{"move 10 10 -1\n", 2, "line 1: pointer id must not be negative"},
        BadScript{"up 10 10 1.5\n", 2, "line 1: bad pointer id \"1.5\" (a whole number)"},
        BadScript{"down 1e300 10\n", 2, "line 1: x must be at most 100000"},
        BadScript{"down 10 -inf\n", 2, "line 1: bad y \"-inf\""},
        BadScript{"get demo.#3abc\n", 2,
                  "line 1: bad child index \"#3abc\" in \"demo.#3abc\" (# and a whole number)"},
        BadScript{"tap nothing.#\n", 2,
                  "line 1: bad child index \"#\" in \"nothing.#\" (# and a whole number)"},
        BadScript{"get demo.\n", 2, "line 1: bad path \"demo.\" (an empty part)"},
        BadScript{"shot /nonexistent/\xff.png\n", 2, "line 1: shot needs a file name in UTF-8"},
        BadScript{"frames 1\n" + std::string(4097, '#') + "\n", 2,
                  "line 2: longer than 4096 bytes"},
        BadScript{std::string(4096, '#') + "\njump\n", 2, "line 2: unknown command \"jump\""}));

}  // namespace
}  // namespace kelvorn::headless

// Feeds driver scripts to the headless driver's command reading, and through
// it to the control protocol's words, numbers and object paths, on a fresh
// headless platform showing the demo scene. A run must end as the driver
// promises: exit code 0, 2 or 3, one line of JSON per command that ran, and
// a "line N: " message for the command that stopped it. Every object on the
// stage must be found again by the path the driver names it with.
//
// Scripts that would play more than a few hundred frames in all are left
// out, as are screenshots to other folders: the run writes them in its own
// temporary folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/control/command_args.hpp"
#include "platform/control/object_path.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/demo_scene.hpp"
#include "platform/headless/driver/script_runner.hpp"
#include "runtime/container.hpp"
#include "support/fuzz_check.hpp"
#include "support/fuzz_temp_dir.hpp"

namespace {

using namespace kelvorn;
using kelvorn::fuzz::require;
namespace fs = std::filesystem;

constexpr long kFrameBudget = 600;

std::vector<std::string_view> linesOf(std::string_view script) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < script.size();) {
        const std::size_t end = std::min(script.find('\n', start), script.size());
        lines.push_back(script.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The frames the script asks for, counted as far as the numbers read.
bool withinBudget(const std::vector<std::string_view>& lines) {
    long frames = 0;
    for (const std::string_view line : lines) {
        const std::vector<std::string> words = control::splitWords(line);
        if (words.size() != 2) continue;
        try {
            if (words[0] == "frames") frames += control::frameCount(words[1]);
            if (words[0] == "seconds") {
                frames += control::framesInSeconds(control::secondsArgument(words[1]),
                                                   headless::VirtualClock::kFramesPerSecond);
            }
        } catch (const control::BadArgument&) {
        }
        if (frames > kFrameBudget) return false;
    }
    return true;
}

bool shotsStayHere(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines) {
        const std::vector<std::string> words = control::splitWords(line);
        if (words.size() >= 2 && words[0] == "shot" && words[1].find('/') != std::string::npos)
            return false;
    }
    return true;
}

// The demo's symbols and art only, so that a platform starts in moments:
// <tmp>/assets/symbols/demo.clip and <tmp>/assets/art, the game's art.
// Screenshots go to <tmp>, the working folder while a script runs.
const headless::HeadlessOptions& options() {
    static const headless::HeadlessOptions made = [] {
        const fs::path top = fuzz::processTempDir();
        fs::create_directories(top / "assets" / "symbols");
        fs::copy_file(KELVORN_FUZZ_ASSET_DIR "/symbols/demo.clip",
                      top / "assets" / "symbols" / "demo.clip");
        fs::create_directory_symlink(KELVORN_FUZZ_ASSET_DIR "/art", top / "assets" / "art");
        headless::HeadlessOptions o;
        o.device = *headless::deviceProfile("windows");
        o.render = false;
        o.assets = {(top / "assets").string(), (top / "generated").string()};
        std::ifstream descriptor(KELVORN_FUZZ_ASSET_DIR "/app.xml");
        o.appDescriptor.assign(std::istreambuf_iterator<char>(descriptor),
                               std::istreambuf_iterator<char>());
        return o;
    }();
    return made;
}

// Commands that ran: lines with a first word not starting with "#", up to
// the one that stopped the run (line `stopLine`) or the end, an exit included.
std::size_t commandsThatRan(const std::vector<std::string_view>& lines, std::size_t stopLine) {
    std::size_t commands = 0;
    for (std::size_t i = 0; i < lines.size() && i + 1 < stopLine; ++i) {
        const std::vector<std::string> words = control::splitWords(lines[i]);
        if (words.empty() || words[0][0] == '#') continue;
        ++commands;
        if (words.size() == 1 && words[0] == "exit") break;
    }
    return commands;
}

std::vector<std::string> answersOf(const std::string& out) {
    std::vector<std::string> answers;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) answers.push_back(line);
    return answers;
}

void endsAsPromised(const std::vector<std::string_view>& lines, int code, const std::string& out,
                    const std::string& err) {
    require(code == 0 || code == headless::kExitBadCommand || code == headless::kExitUnknownPath,
            "the exit code is 0, 2 or 3");
    for (const std::string& answer : answersOf(out)) {
        require(nlohmann::json::accept(answer), "every answer is a line of JSON");
    }
    require((code == 0) == err.empty(), "a message exactly when the run stopped");
    std::size_t stopLine = lines.size() + 1;
    if (code != 0) {
        require(err.starts_with("line ") && err.ends_with("\n"), "the message names its line");
        stopLine = std::stoul(err.substr(5));
        require(stopLine >= 1 && stopLine <= lines.size(), "the line is one of the script's");
    }
    require(answersOf(out).size() == commandsThatRan(lines, stopLine),
            "one answer per command that ran");
}

void everyObjectIsFoundByItsPath(DisplayObject& root, DisplayObject& object) {
    if (&object != &root) {
        require(control::findObject(root, control::objectPath(object)) == &object,
                "an object's path leads back to it");
    }
    if (const Container* container = object.asContainer()) {
        for (const auto& child : container->children()) everyObjectIsFoundByItsPath(root, *child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = linesOf(script);
    if (!withinBudget(lines) || !shotsStayHere(lines)) return -1;

    headless::HeadlessPlatform platform(options());
    auto scene = std::make_shared<headless::DemoScene>(platform.library(), platform.audio());
    scene->setName("demo");
    platform.stage().addChild(scene);
    scene.reset();
    headless::ScriptRunner runner(platform, [] { return nlohmann::json{{"fuzz", 1}}; });
    std::istringstream in{std::string(script)};
    std::ostringstream out, err;
    const fs::path home = fs::current_path();
    fs::current_path(fs::path(options().assets.assets).parent_path());
    const int code = runner.run(in, out, err);
    fs::current_path(home);
    endsAsPromised(lines, code, out.str(), err.str());
    everyObjectIsFoundByItsPath(platform.stage(), platform.stage());
    return 0;
}

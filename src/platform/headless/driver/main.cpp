// kelvorn-headless: plays the game by script, without a window.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <regex>

#include "platform/assets/size_option.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_invariants.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "platform/headless/driver/script_runner.hpp"

namespace {

using namespace kelvorn;

// Continues the script runner's codes 2 and 3; code 1 is what main returns for an exception.
constexpr int kExitInvariantBroken = 4;

// Reads the options, builds the platform, writes the starting save, launches the game and runs the
// script, and returns the exit code. The order of the locals matters at the end too: they are
// destroyed in reverse, so the checks and the runner go before the game they refer to, and the
// game goes before the platform, whose stage its destructor still uses.
int runDriver(int argc, char** argv) {
    CLI::App app{
        "Plays the kelvorn game by script, without a window.\n"
        "Reads one command per line from SCRIPT (or standard input for -) and answers\n"
        "each with one JSON line. Commands: frames N, seconds S, down|move|up X Y [ID],\n"
        "tap PATH, deactivate, activate, exit, get PATH, tree, record, sounds, log,\n"
        "shot FILE.png, click-link VIEW N, browser, wait-network [S].\n"
        "Web views: get webViews lists them, get webViews.VIEW shows one; VIEW is a\n"
        "view's number (0 for the first the game made) or its name, the file name of\n"
        "the first page it loaded (kelvorn_fotter). click-link VIEW N follows link N\n"
        "(from 0) of the view's page as a tap would; browser lists the addresses sent\n"
        "to the system browser since the last call; wait-network lets the network\n"
        "answer, at most S seconds (default 20), without running frames.\n"
        "With --invariants the game is checked after every frame; check reports the\n"
        "frames by what they showed, the breaks, live display objects and memory.\n"
        "Exit codes: 0 done, 2 bad command, 3 unknown path, view or link, 4 an\n"
        "invariant broke (the report goes to standard error)."};
    std::string storage, device = "windows", screen, script;
    unsigned seed = 1;
    bool noRender = false, memoryStorage = false;
    // Kept in a variable so that --memory-storage can exclude it; giving both is a parse error.
    auto* storageOption = app.add_option(
        "--storage", storage, "Directory of the app's private storage (default: a temporary one)");
    app.add_flag("--memory-storage", memoryStorage,
                 "Keep the app's private storage in memory: nothing is read from or left on disk")
        ->excludes(storageOption);
    app.add_option("--device", device, "Device profile: ios, android, android-tablet or windows")
        ->check(CLI::IsMember(headless::deviceProfileNames()));
    app.add_option("--screen", screen, "Screen size in pixels, WxH (default: the device's)");
    app.add_option("--seed", seed, "Seed of the game's random numbers");
    app.add_flag("--no-render", noRender, "Do not draw frames (screenshots still work)");
    std::string startSave;
    app.add_option("--save", startSave,
                   "Start from this save record (JSON, as kelvorn-save export writes it), "
                   "written to both copies before the game opens");
    bool invariants = false;
    app.add_flag("--invariants", invariants,
                 "Check the game's invariants after every frame (the check command reports)");
    std::string service, pushService;
    app.add_option("--service", service,
                   "Talk to the web service at HOST:PORT over the network (default: no network)");
    app.add_option("--push-service", pushService, "The push registration host HOST:PORT");
    app.add_option("SCRIPT", script, "Script file, or - for standard input")->required();
    // Returns from this function on a parse error or after --help, with the library's own exit
    // code, before a platform exists.
    CLI11_PARSE(app, argc, argv);

    headless::HeadlessOptions options;
    options.storageDirectory = storage;
    options.memoryStorage = memoryStorage;
    // Dereferenced without a test because a device name not in the profile list was already
    // refused while parsing.
    options.device = *headless::deviceProfile(device);
    options.render = !noRender;
    // Either host alone turns the network on; the host that was not given keeps the default from
    // Hosts.
    options.network = !service.empty() || !pushService.empty();
    options.assets = findAssetPaths(argv[0]);
    // Replaces only the resolution of the chosen profile; 1080x1920 sets X to 1080 and Y to 1920,
    // and the profile's other values stay.
    if (!screen.empty()) {
        const auto size = parseSizeOption(screen);
        if (!size) {
            std::cerr << "--screen: expected WxH in pixels, e.g. 1080x1920\n";
            return 2;
        }
        options.device.screenResolutionX = size->first;
        options.device.screenResolutionY = size->second;
    }
    // Declared outside the branch because the stream reference below may refer to it until the
    // script has run.
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << script << ": cannot be read\n";
            return 2;
        }
    }
    std::istream& in = script == "-" ? std::cin : file;

    headless::HeadlessPlatform platform(options);
    if (!startSave.empty()) {
        if (const std::string error = headless::writeStartingSave(platform, startSave);
            !error.empty()) {
            std::cerr << "--save: " << error << '\n';
            return 2;
        }
    }
    headless::GameSession::Hosts hosts;
    if (!service.empty()) hosts.domain = service;
    if (!pushService.empty()) hosts.pushDomain = pushService;
    headless::GameSession game(platform, seed, hosts);
    // The callback holds a reference to the session, so the record is read afresh each time the
    // script asks for it.
    headless::ScriptRunner runner(platform, [&game] { return game.record(); });
    headless::GameInvariants checks(game.main());
    // The checks object exists either way, but without the flag no frame reaches it: its count of
    // breaks stays 0 and the check command is refused.
    if (invariants) runner.checkEveryFrame(checks);
    const int status = runner.run(in, std::cout, std::cerr);
    // A failed script keeps its own code: a run that stops with 2 returns 2 even when an invariant
    // broke as well. The report goes to standard error so that standard output holds nothing but
    // the answers to commands.
    if (status == 0 && checks.broken() > 0) {
        std::cerr << "kelvorn-headless: invariants broken: " << checks.report().dump() << '\n';
        return kExitInvariantBroken;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A standard exception that the runner does not turn into a code of its own ends here as code
    // 1.
    try {
        return runDriver(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kelvorn-headless: " << e.what() << '\n';
        return 1;
    }
}

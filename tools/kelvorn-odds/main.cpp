// kelvorn-odds: what completing the collection book costs, by simulation
// with the game's own draw and random source.
//
//   kelvorn-odds [--draws N] [--seed S] [--save DIR] [--plot FILE.png]
//
// Prints the rarity shares of N draws and the draws and flour a book takes
// to complete, from a fresh book or from the collection saved in DIR (only
// read, never written), and plots completion against draws.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>

#include "collection.hpp"
#include "commands.hpp"
#include "completion_plot.hpp"
#include "odds_report.hpp"
#include "simulation.hpp"

namespace {

// Enough for a million books' worth of figures in a minute or so.
constexpr std::uint64_t kMaxDraws = 100'000'000;

int fail(const std::string& why) {
    std::cerr << "kelvorn-odds: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulates the kneading draw: rarity shares and what a complete book costs."};
    std::uint64_t draws = 1'000'000;
    std::uint32_t seed = 1;
    std::string saveDir;
    std::string plotFile;
    app.add_option("--draws", draws, "draws to simulate")
        ->check(CLI::Range(std::uint64_t{1}, kMaxDraws))
        ->capture_default_str();
    app.add_option("--seed", seed, "seed of the game's random source")->capture_default_str();
    app.add_option("--save", saveDir, "start from the collection saved in this storage directory")
        ->check(CLI::ExistingDirectory);
    app.add_option("--plot", plotFile, "write the completion plot to this PNG file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return fail(std::string(error.what()) + " (see --help)");
    }

    using namespace kelvorn::odds;
    // Whatever goes wrong below, the tool says so in one line and fails.
    try {
        const auto start = saveDir.empty()
                               ? freshCollection()
                               : savedCollection(saveDir, kelvorn::savetool::kStoreName);
        const std::string from = saveDir.empty() ? "a fresh book" : "the save in " + saveDir;
        const auto simulation = simulate(start, draws, seed);
        if (!plotFile.empty()) {
            const auto caption =
                fmt::format("Completion against draws: {}, seed {}, {} draws, {} books", from, seed,
                            draws, simulation.books);
            if (const auto why = writeCompletionPlot(simulation, caption, plotFile)) {
                return fail("no plot: " + *why);
            }
        }
        printReport(simulation, start, from, seed, std::cout);
        if (!plotFile.empty()) std::cout << "plot: " << plotFile << "\n";
        return 0;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

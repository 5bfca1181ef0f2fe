/*
 * Turns a finished simulation into printed lines, simulating nothing itself. The starting
 * collection and rarity shares come first, as they hold for any run. The cost of a book follows
 * only once a book was completed, so both early returns must stay ahead of the book figures.
 */
#include "odds_report.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace kelvorn::odds {

namespace {

constexpr const char* kLevelNames[] = {"N", "R", "SR", "SSR"};

// A zero whole gives 0 instead of a division by zero; 25 of 200 gives 12.5.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Takes a double because the mean is fractional: 812.5 draws print as "162500 g (162.5 kg)".
std::string grams(double draws) {
    const double g = draws * kFlourPerDraw;
    return fmt::format("{:.0f} g ({:.1f} kg)", g, g / 1000);
}

}  // namespace

void printReport(const Simulation& s, const Collection& start, const std::string& from,
                 std::uint32_t seed, std::ostream& out) {
    std::string levels;
    for (int level = 0; level < game::ItemPro::RARE_LEVEL_NUM; ++level) {
        // Both item numbers are inclusive, hence the one added: 10 to 14 are 5 dishes.
        const int dishes =
            game::ItemPro::getMaxItemNo(level) - game::ItemPro::getMinItemNo(level) + 1;
        levels += fmt::format("{}{} {}/{}", level == 0 ? "" : ", ", kLevelNames[level],
                              start.owned(level), dishes);
    }
    fmt::print(out, "start: {}, {} of {} dishes made ({})\n", from, s.startOwned,
               game::ItemPro::ITEM_NUM_MAX, levels);
    fmt::print(out, "draws: {}, seed {}\n", s.draws, seed);
    fmt::print(out, "rarity shares: N {:.2f} %, R {:.2f} %, SR {:.2f} %, SSR {:.2f} %\n",
               share(s.perLevel[0], s.draws), share(s.perLevel[1], s.draws),
               share(s.perLevel[2], s.draws), share(s.perLevel[3], s.draws));
    // Must precede the test for no books: a complete start also leaves books at 0 and would be
    // reported as not reached.
    if (s.startOwned == game::ItemPro::ITEM_NUM_MAX) {
        fmt::print(out, "the book is complete already: 0 draws, 0 g of flour to complete it\n");
        return;
    }
    fmt::print(out, "books completed: {} (and {} draws into one more)\n", s.books, s.leftOver);
    if (s.books == 0) {
        fmt::print(out, "draws to complete the book: not reached in {} draws\n", s.draws);
        return;
    }
    const auto f = bookFigures(s);
    fmt::print(out, "draws to complete the book: mean {:.1f}, median {}, 90th percentile {}\n",
               f.meanDraws, f.medianDraws, f.p90Draws);
    fmt::print(out, "flour to complete the book: mean {}, median {}, 90th percentile {}\n",
               grams(f.meanDraws), grams(static_cast<double>(f.medianDraws)),
               grams(static_cast<double>(f.p90Draws)));
}

}  // namespace kelvorn::odds

// Many draws from one collection: each book is played from the starting
// collection until every dish is made, then the next book starts over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "collection.hpp"

namespace kelvorn::odds {

struct Simulation {
    std::uint64_t draws = 0;
    std::array<std::uint64_t, game::ItemPro::RARE_LEVEL_NUM> perLevel{};
    int startOwned = 0;
    std::uint64_t books = 0;     // books completed
    std::uint64_t leftOver = 0;  // draws of the last book, not completed
    // By draw count d: the books completed with exactly d draws, and the
    // dishes that were new at draw d, over the completed books.
    std::vector<std::uint64_t> completedAt;
    std::vector<std::uint64_t> newAt;
};

// Seeds the game's random source, then draws `draws` dishes.
Simulation simulate(const Collection& start, std::uint64_t draws, std::uint32_t seed);

// Figures of the completed books.
struct BookFigures {
    double meanDraws = 0;
    std::uint64_t medianDraws = 0;
    std::uint64_t p90Draws = 0;
    std::uint64_t p99Draws = 0;
};
BookFigures bookFigures(const Simulation& s);
// The mean completion in percent after d draws, over the completed books.
double meanCompletion(const Simulation& s, std::uint64_t d);
// The share of the completed books, in percent, that took d draws or fewer.
double completedShare(const Simulation& s, std::uint64_t d);

}  // namespace kelvorn::odds

/*
 * Plays book after book from one starting collection and reduces the draws to two tallies indexed
 * by draw count, one for completions and one for new dishes. The figures and plot values are later
 * read from those tallies by running totals, so no single draw is kept. Both tallies change only
 * when a book completes, which keeps the unfinished last book out of the means.
 */
#include "simulation.hpp"

#include <algorithm>

#include "common/my_util.hpp"
#include "knead/item_chusen.hpp"

namespace kelvorn::odds {

namespace {

constexpr int kDishes = game::ItemPro::ITEM_NUM_MAX;

// Adds one to entry d of a tally, growing it as books grow longer.
void tally(std::vector<std::uint64_t>& byDraw, std::uint64_t d) {
    // Entry d needs a size of d + 1; the added entries start at zero.
    if (byDraw.size() <= d) byDraw.resize(d + 1, 0);
    ++byDraw[d];
}

// The least d whose running total reaches `target`.
std::uint64_t reaching(const std::vector<std::uint64_t>& byDraw, double target) {
    // With books completed at 10, 12, 12 and 20 draws, a target of 2 (the median) gives 12 and a
    // target of 3.6 (the 90th percentile) gives 20. A target above the total falls through to the
    // last entry.
    double sum = 0;
    for (std::uint64_t d = 0; d < byDraw.size(); ++d) {
        sum += static_cast<double>(byDraw[d]);
        if (sum >= target) return d;
    }
    return byDraw.empty() ? 0 : byDraw.size() - 1;
}

double runningTotal(const std::vector<std::uint64_t>& byDraw, std::uint64_t d) {
    // Entry d is included, and a d past the end of the tally gives the full total.
    const auto end = std::min<std::uint64_t>(d + 1, byDraw.size());
    double sum = 0;
    for (std::uint64_t i = 0; i < end; ++i) sum += static_cast<double>(byDraw[i]);
    return sum;
}

}  // namespace

Simulation simulate(const Collection& start, std::uint64_t draws, std::uint32_t seed) {
    // Seeded once for the run, not per book, so later books continue the random sequence instead
    // of restarting it.
    game::MyUtil::seed(seed);
    Simulation s;
    s.draws = draws;
    s.startOwned = start.owned();
    Collection book = start;
    int owned = s.startOwned;
    std::uint64_t d = 0;
    // The draws at which the current book's new dishes came.
    std::array<std::uint64_t, kDishes> arrivals{};
    int arrived = 0;
    for (std::uint64_t t = 0; t < draws; ++t) {
        const int i = game::ItemChusen::getItemNum(book.made);
        // Counted before anything else is decided, so the shares also cover repeats and the
        // unfinished book.
        ++s.perLevel[static_cast<std::size_t>(game::ItemPro::getRareLevel(i))];
        ++d;
        auto& made = book.made[static_cast<std::size_t>(i)];
        if (made == 0) {
            made = 1;
            ++owned;
            arrivals[static_cast<std::size_t>(arrived++)] = d;
        }
        // A book that starts complete has nothing to complete: its draws
        // only count towards the shares.
        if (owned == kDishes && s.startOwned < kDishes) {
            ++s.books;
            tally(s.completedAt, d);
            // The arrivals wait in the array until the book is complete, so newAt and books
            // describe the same set of books.
            for (int a = 0; a < arrived; ++a) tally(s.newAt, arrivals[static_cast<std::size_t>(a)]);
            // Book, owned, d and arrived must be reset together, or the next book would inherit
            // dishes or draws from this one.
            book = start;
            owned = s.startOwned;
            d = 0;
            arrived = 0;
        }
    }
    s.leftOver = s.startOwned < kDishes ? d : 0;
    return s;
}

BookFigures bookFigures(const Simulation& s) {
    BookFigures f;
    if (s.books == 0) return f;
    double sum = 0;
    for (std::uint64_t d = 0; d < s.completedAt.size(); ++d)
        sum += static_cast<double>(d) * static_cast<double>(s.completedAt[d]);
    const auto books = static_cast<double>(s.books);
    f.meanDraws = sum / books;
    f.medianDraws = reaching(s.completedAt, books * 0.5);
    f.p90Draws = reaching(s.completedAt, books * 0.9);
    f.p99Draws = reaching(s.completedAt, books * 0.99);
    return f;
}

double meanCompletion(const Simulation& s, std::uint64_t d) {
    // With no completed book there is no curve, only the starting share at any d.
    if (s.books == 0) return 100.0 * s.startOwned / kDishes;
    // Starting with 10 dishes, 30 new ones by draw d over 2 books make a mean of 10 + 15 = 25
    // owned.
    const double owned = s.startOwned + runningTotal(s.newAt, d) / static_cast<double>(s.books);
    return 100.0 * owned / kDishes;
}

double completedShare(const Simulation& s, std::uint64_t d) {
    if (s.books == 0) return 0;
    return 100.0 * runningTotal(s.completedAt, d) / static_cast<double>(s.books);
}

}  // namespace kelvorn::odds

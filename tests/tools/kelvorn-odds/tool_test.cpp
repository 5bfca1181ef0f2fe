// kelvorn-odds, run as a designer runs it: from a fresh book and from a
// saved game, with its figures checked against what the draw's rule gives.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "program_run.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "temp_dir.hpp"

namespace kelvorn::save {
namespace {

using ToolRun = testing::ProgramRun;
using testing::slurp;

// The number that follows `label` in the text, or -1.
double after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::stod(text.substr(at + label.size()));
}

class OddsTool : public ::testing::Test {
  protected:
    void TearDown() override { MyFileObject::resetRun(); }

    ToolRun run(std::vector<std::string> arguments) {
        return testing::runProgram(KELVORN_ODDS_TOOL, std::move(arguments), output.path());
    }

    // A saved game in which the dishes of indexes first..last were made.
    void saveMade(int first, int last) {
        MyFileObject::resetRun();
        platform::DirectoryStorage storage(storageDir.path());
        testing::FakeClock clock;
        MyFileObject::useStorage(storage, clock);
        const auto so = MyFileObject::getLocal("kelvorn");
        for (int i = first; i <= last; ++i) so->data[keys::item(i)] = 1 + i % 3;
        if (last + 1 < keys::kDishCount) so->data[keys::item(last + 1)] = 0;  // stored, never made
        so->flush();
        MyFileObject::resetRun();
    }

    // Every file of the storage directory with a digest of its bytes.
    std::map<std::string, std::size_t> storedFiles() const {
        std::map<std::string, std::size_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(storageDir.path()))
            files[entry.path().filename().string()] = std::hash<std::string>{}(slurp(entry.path()));
        return files;
    }

    testing::TempDir storageDir;
    testing::TempDir output;
};

TEST_F(OddsTool, AFreshBookDrawsTheLevelsAtTheirOddsAndPlotsItsCompletion) {
    const auto plot = (output / "odds.png").string();
    const auto r = run({"--draws", "400000", "--seed", "5", "--plot", plot});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::cout << r.out;
    EXPECT_NE(r.out.find("start: a fresh book, 0 of 108 dishes made"), std::string::npos);
    // About four standard errors of each share at this many draws.
    const auto shares = r.out.substr(r.out.find("rarity shares:"));
    EXPECT_NEAR(after(shares, "N "), 74, 0.3);
    EXPECT_NEAR(after(shares, ", R "), 20, 0.3);
    EXPECT_NEAR(after(shares, ", SR "), 5, 0.15);
    EXPECT_NEAR(after(shares, ", SSR "), 1, 0.07);
    // The draws are printed to a tenth, the grams from the unrounded mean.
    const double draws = after(r.out, "draws to complete the book: mean ");
    EXPECT_NEAR(after(r.out, "flour to complete the book: mean "), draws * 200, 10);
    EXPECT_NE(r.out.find("plot: " + plot), std::string::npos);
    cairo_surface_t* png = cairo_image_surface_create_from_png(plot.c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 960);
    EXPECT_EQ(cairo_image_surface_get_height(png), 600);
    cairo_surface_destroy(png);
}

// With every N, R and SR dish made only SSR draws matter: a 1 % level whose
// missing dish comes with k/100 + (1 - k/100) u/5, k = (5 - u) * 60 / 5 cut
// down. The expected draws add up over u = 5..1 to about 698.6.
TEST_F(OddsTool, ASavedGameMissingOnlySsrDishesTakesTheDrawsTheRuleGives) {
    saveMade(0, 102);
    const auto before = storedFiles();
    const auto r = run({"--save", storageDir.path().string(), "--draws", "2000000", "--seed", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::cout << r.out;
    EXPECT_NE(r.out.find("103 of 108 dishes made (N 55/55, R 38/38, SR 10/10, SSR 0/5)"),
              std::string::npos);
    double expected = 0;
    for (int u = 5; u >= 1; --u) {
        const double k = ((5 - u) * 60 / 5) / 100.0;
        expected += 1 / (0.01 * (k + (1 - k) * u / 5));
    }
    EXPECT_NEAR(after(r.out, "draws to complete the book: mean "), expected, expected * 0.03);
    EXPECT_EQ(storedFiles(), before);  // only read
}

TEST_F(OddsTool, ACompleteBookCostsNothingMore) {
    saveMade(0, 107);
    const auto r = run({"--save", storageDir.path().string(), "--draws", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("108 of 108 dishes made"), std::string::npos);
    EXPECT_NE(r.out.find("the book is complete already: 0 draws, 0 g of flour"), std::string::npos);
}

TEST_F(OddsTool, TheSameSeedGivesTheSameFiguresAndPlot) {
    const auto a = (output / "a.png").string();
    const auto b = (output / "b.png").string();
    const auto first = run({"--draws", "50000", "--seed", "11", "--plot", a});
    const auto second = run({"--draws", "50000", "--seed", "11", "--plot", b});
    const auto other = run({"--draws", "50000", "--seed", "12"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out.substr(0, first.out.find("plot:")),
              second.out.substr(0, second.out.find("plot:")));
    EXPECT_EQ(slurp(a), slurp(b));
    EXPECT_NE(first.out.substr(0, first.out.find("plot:")), other.out);
}

TEST_F(OddsTool, BadInputsFailInOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--draws", "0"},
        {"--draws", "100000001"},
        {"--draws", "many"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--save", (output / "no-such-dir").string()},
        {"--plot", (output / "no-such-dir" / "p.png").string()},
        {"--draws", "10", "--plot", (output / "p.png").string()},  // no book completed
        {"--frobnicate"},
    };
    for (const auto& arguments : cases) {
        const auto r = run(arguments);
        const auto shown = arguments.front() + " " + arguments.back();
        EXPECT_EQ(r.exitCode, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_TRUE(r.err.starts_with("kelvorn-odds: ")) << shown << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
    }
}

}  // namespace
}  // namespace kelvorn::save

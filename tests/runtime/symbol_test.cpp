/*
 * Feeds symbol text to a SymbolLibrary and checks either the parsed symbols or the exact error.
 * parse() adds the symbols of one text under the file name given with it, and may be called
 * several times before a single link() takes them together. Refused input is reported by a
 * SymbolError whose message tells the place. Two builders generate texts on either side of the
 * limits on nesting depth and object count.
 */
#include "runtime/symbol.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.hpp"

namespace kelvorn {
namespace {

TEST(SymbolFile, ParsesLabelsStopsKeysAndTextStyles) {
    SymbolLibrary lib;
    lib.parse(R"(
# a comment line
symbol Bubble frames=10   # trailing comment
label show 2
stop 1 10
text line frames=2-10 x=4 text="こんにちは #1" size=30 color=#ff8000 align=center width=200
art frame circle.svg#none frames=1 alpha=0.5
key line 10 x=24
end
)",
              "bubble.clip");
    const Symbol& s = lib.get("Bubble");
    EXPECT_EQ(s.frameCount, 10);
    EXPECT_EQ(s.frameOfLabel("show"), 2);
    EXPECT_TRUE(s.stopsAt(10));
    ASSERT_EQ(s.placements.size(), 2u);
    const Placement& line = s.placements[0];
    // The # inside the quotes is kept as text, while the one after frames=10 starts a comment.
    EXPECT_EQ(line.text, "こんにちは #1");
    EXPECT_EQ(line.textStyle.color, 0xff8000u);
    EXPECT_EQ(line.textStyle.align, TextAlign::Center);
    // The placement line gives the key for frame 2 (x=4) and the key line adds frame 10 (x=24).
    // Frame 6 is halfway, so x = 4 + (6 - 2) / (10 - 2) * 20 = 14.
    EXPECT_DOUBLE_EQ(line.transformAt(6).x, 14);
    EXPECT_DOUBLE_EQ(s.placements[1].keys[0].transform.alpha, 0.5);
}

struct BadFile {
    std::string text;
    std::string message;
    // googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would show as raw bytes.
    friend void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.message; }
};

class SymbolFileErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SymbolFileErrors, NameTheFileLineAndSymbol) {
    SymbolLibrary lib;
    try {
        // The art directory is passed so that a missing art file can be reported. The try block
        // spans both calls: the message counts, not which call threw.
        lib.parse(GetParam().text, "broken.clip", testing::fixtureArt());
        lib.link();
        // FAIL() leaves the test function, so input that is wrongly accepted can't pass by never
        // reaching the catch.
        FAIL() << "accepted";
    } catch (const SymbolError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

TEST(SymbolFile, AFileLargerThanTheBoundIsRefusedUnread) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("kelvorn-symbols-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is written before the
    // resize. It is a valid symbol, which leaves the size as the reason for the refusal.
    std::ofstream(dir / "huge.clip") << "symbol A\nend\n";
    fs::resize_file(dir / "huge.clip", SymbolLibrary::kMaxFileBytes + 1);  // sparse: no disk
    SymbolLibrary lib;
    try {
        lib.loadDirectory(dir.string(), "");
        // ADD_FAILURE() carries on where FAIL() would return, so the directory is still removed
        // below.
        ADD_FAILURE() << "accepted";
    } catch (const SymbolError& e) {
        EXPECT_STREQ(e.what(), "huge.clip: larger than 16 MiB");
    }
    fs::remove_all(dir);
}

// Symbols S0 ... S(n-1), each nesting the next.
std::string chainOf(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "symbol S" + std::to_string(i) + "\n";
        // The last symbol nests nothing, so the chain ends without an unknown name. chainOf(2)
        // gives S0 with a clip of S1, then an empty S1; a clip thus refers forward to a symbol not
        // yet read.
        if (i + 1 < n) text += "clip inner S" + std::to_string(i + 1) + "\n";
        text += "end\n";
    }
    return text;
}

// Symbols D0 ... D(n-1), each placing two of the next: 2^n - 1 objects in D0.
std::string doublingOf(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "symbol D" + std::to_string(i) + "\n";
        if (i + 1 < n) {
            const std::string next = "D" + std::to_string(i + 1);
            // Two different child names are needed: both clips stand on the same frame, where a
            // repeated name is an error.
            text += "clip left " + next + "\nclip right " + next + "\n";
        }
        text += "end\n";
    }
    return text;
}

TEST(SymbolFile, ClipsSharedByManyAreNoCycleAndMayNestThirtyTwoDeep) {
    SymbolLibrary lib;
    lib.parse("symbol A\nclip b B\nclip c C\nend\nsymbol B\nclip c C\nend\nsymbol C\nend\n",
              "shared.clip");
    // Exactly at the limit: a chain of 32 passes, while the cases below refuse one of 33.
    lib.parse(chainOf(SymbolLibrary::kMaxNesting), "chain.clip");
    // D0 makes 2^17 - 1 = 131071 objects, under the limit of 200000; doublingOf(18) makes 262143.
    lib.parse(doublingOf(17), "doubling.clip");
    // One name may stand on frames apart, declared in any order; unnamed
    // children overlap freely.
    lib.parse(
        "symbol D frames=6\nart a circle.svg frames=5-6\nart a circle.svg frames=1-2\n"
        "art a circle.svg frames=3-4\nart - circle.svg\nart - circle.svg\nend\n",
        "apart.clip");
    EXPECT_NO_THROW(lib.link());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolFileErrors,
    ::testing::Values(
        BadFile{"symbol A frames=3\nlabel x 4\nend\n",
                "broken.clip:2: symbol A: frame 4 outside 1-3"},
        BadFile{"symbol A\nart a missing.svg\nend\n",
                "broken.clip:2: symbol A: art file missing.svg not found under " +
                    testing::fixtureArt()},
        BadFile{"symbol A frames=2\nart a circle.svg\nart a circle.svg frames=2\nend\n",
                "broken.clip:3: symbol A: child \"a\" already stands on frames 2-2 (line 2)"},
        BadFile{"symbol A frames=6\nart a circle.svg frames=5-6\nart a circle.svg frames=1-2\n"
                "art a circle.svg frames=2-5\nend\n",
                "broken.clip:4: symbol A: child \"a\" already stands on frames 2-2 (line 3)"},
        BadFile{"symbol A frames=6\nart a circle.svg frames=4-6\nart a circle.svg frames=1\n"
                "art a circle.svg frames=2-4\nend\n",
                "broken.clip:4: symbol A: child \"a\" already stands on frames 4-4 (line 2)"},
        BadFile{"symbol A frames=2\nlabel x 1\nlabel x 2\nend\n",
                "broken.clip:3: symbol A: label x defined twice"},
        BadFile{"symbol A\nart a circle.svg\nkey b 1 x=1\nend\n",
                "broken.clip:3: symbol A: key for unknown child \"b\""},
        BadFile{"symbol A\nclip c Nowhere\nend\n",
                "broken.clip:2: symbol A: unknown symbol \"Nowhere\""},
        BadFile{"symbol A\nart a circle.svg x=left\nend\n",
                "broken.clip:2: symbol A: bad x \"left\""},
        BadFile{"symbol A\nart a circle.svg x=nan\nend\n",
                "broken.clip:2: symbol A: bad x \"nan\" (not a finite number)"},
        BadFile{"symbol A\nart a circle.svg scale=inf\nend\n",
                "broken.clip:2: symbol A: bad scale \"inf\" (not a finite number)"},
        BadFile{"symbol A frames=2\nart a circle.svg\nkey a 2 y=-infinity\nend\n",
                "broken.clip:3: symbol A: bad y \"-infinity\" (not a finite number)"},
        BadFile{"symbol A\ntext t size=NaN\nend\n",
                "broken.clip:2: symbol A: bad size \"NaN\" (not a finite number)"},
        BadFile{"symbol A\nart a circle.svg rotation=1e400\nend\n",
                "broken.clip:2: symbol A: bad rotation \"1e400\""},
        BadFile{"symbol A\nart a circle.svg alpha=1.5\nend\n",
                "broken.clip:2: symbol A: alpha 1.5 outside 0 to 1"},
        BadFile{"symbol A\nart a circle.svg x=2e6\nend\n",
                "broken.clip:2: symbol A: x 2e6 outside -1000000 to 1000000"},
        BadFile{"symbol A\ntext t width=1e300\nend\n",
                "broken.clip:2: symbol A: width 1e300 outside 0 to 10000"},
        BadFile{"symbol A frames=100000\nend\n", "broken.clip:1: a symbol has 1 to 14400 frames"},
        BadFile{"symbol A\nwobble\nend\n", "broken.clip:2: symbol A: unknown statement \"wobble\""},
        BadFile{"label x 1\n", "broken.clip:1: \"label\" outside a symbol"},
        BadFile{"symbol A\n", "broken.clip:1: symbol A: not closed with end"},
        BadFile{"symbol A frames=5\nart a circle.svg frames=2-3\nkey a 4 x=1\nend\n",
                "broken.clip:3: symbol A: key frame 4 outside the child's frames 2-3"},
        BadFile{"symbol A\nclip again A\nend\n",
                "broken.clip:2: symbol A: contains itself: A (broken.clip:2) > A"},
        BadFile{"symbol A\nclip b B\nend\nsymbol B\nart x circle.svg\nclip c C\nend\n"
                "symbol C\nclip a A\nend\n",
                "broken.clip:9: symbol C: contains itself: A (broken.clip:2) > B (broken.clip:6) "
                "> C (broken.clip:9) > A"},
        BadFile{chainOf(SymbolLibrary::kMaxNesting + 1),
                "broken.clip:1: symbol S0: clips nest 33 deep in it (at most 32)"},
        BadFile{doublingOf(18),
                "broken.clip:1: symbol D0: a clip of it makes more than 200000 display objects"}));

}  // namespace
}  // namespace kelvorn

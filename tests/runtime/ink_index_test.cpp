// The ink extents measured at build time: the index reads back to the last
// bit, refuses what is not an index, is taken only for the text it was
// measured from, and the one the build makes holds what librsvg measures.
#include "runtime/ink_index.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/art.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn {
namespace {

namespace fs = std::filesystem;

TEST(InkIndex, ReadsBackEveryExtentToTheLastBit) {
    InkIndex index;
    // Values that a short decimal form would change: 0.1 + 0.2 is not the double nearest 0.3, and
    // the others need a small exponent or many digits.
    const Rect awkward{0.1 + 0.2, -1119.80078125, 1e-300, 123456.789012345678};
    index.add("shell/title.svg", 0x9d8eb73105b8aa2aull, "", awkward);
    index.add("shell/title.svg", 0x9d8eb73105b8aa2aull, "prompt", {-58, -28, 116, 56});
    index.add("a.svg", 1, "x", {0, 0, 0, 0});

    const InkIndex read = InkIndex::parse(index.text());
    const InkIndex::Extents* title = read.find("shell/title.svg", 0x9d8eb73105b8aa2aull);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->at(""), awkward);
    EXPECT_EQ(title->at("prompt"), (Rect{-58, -28, 116, 56}));
    // This hash differs from the stored one in its last bit alone, which is enough to make the
    // entry not apply.
    EXPECT_EQ(read.find("shell/title.svg", 0x9d8eb73105b8aa2bull), nullptr) << "other text";
    // The path has to match in full, not just the file name.
    EXPECT_EQ(read.find("title.svg", 0x9d8eb73105b8aa2aull), nullptr);
    EXPECT_EQ(read.text(), index.text());
}

// Each text is meant to break one rule of the format: a header line, then lines of file, hash in
// hex, element id and four numbers, with tabs between the fields and single spaces between the
// numbers. An empty id stands for the whole document, so only an empty file name is refused.
TEST(InkIndex, RefusesWhatIsNotAnIndex) {
    const std::string header = "kelvorn ink index 1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no header", "a.svg\t1\t\t0 0 1 1\n"},
        {"another version", "kelvorn ink index 2\n"},
        {"three fields", header + "a.svg\t1\t0 0 1 1\n"},
        {"five fields", header + "a.svg\t1\tx\t0 0 1 1\textra\n"},
        {"no file", header + "\t1\tx\t0 0 1 1\n"},
        {"a hash that is not hex", header + "a.svg\tzz\tx\t0 0 1 1\n"},
        {"a hash too long", header + "a.svg\t1ffffffffffffffff\tx\t0 0 1 1\n"},
        {"three numbers", header + "a.svg\t1\tx\t0 0 1\n"},
        {"not a number", header + "a.svg\t1\tx\t0 0 one 1\n"},
        {"not finite", header + "a.svg\t1\tx\t0 nan 1 1\n"},
        {"infinite", header + "a.svg\t1\tx\t0 0 inf 1\n"},
        {"a negative size", header + "a.svg\t1\tx\t0 0 -1 1\n"},
        {"two spaces", header + "a.svg\t1\tx\t0  0 1 1\n"},
        {"measured twice", header + "a.svg\t1\tx\t0 0 1 1\na.svg\t1\tx\t0 0 1 1\n"},
        {"two texts", header + "a.svg\t1\tx\t0 0 1 1\na.svg\t2\ty\t0 0 1 1\n"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(InkIndex::parse(c.text), InkIndexError) << c.what;
    }
    // The padding alone is as long as the limit, so the header takes the text over it.
    EXPECT_THROW(InkIndex::parse(header + std::string(InkIndex::kMaxFileBytes, '#')),
                 InkIndexError);

    // The process id keeps test runs at the same time from sharing a file.
    const fs::path file =
        fs::temp_directory_path() / ("kelvorn-ink-" + std::to_string(getpid()) + ".txt");
    std::ofstream(file) << cases[2].text;
    // Empties the log, so that the count below covers only what read reports.
    takeDebugLog();
    // Unlike parse, read does not throw on a bad index: it returns an empty one and logs the
    // reason.
    EXPECT_TRUE(InkIndex::read(file.string()).empty());
    const std::vector<std::string> log = takeDebugLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("line 2: not four fields"), std::string::npos) << log[0];
    fs::remove(file);
    EXPECT_TRUE(InkIndex::read(file.string()).empty()) << "a missing index";
    EXPECT_TRUE(takeDebugLog().empty()) << "a missing index is no fault";
}

// Gives each test a directory with one small SVG file, whose rectangle has known extents, and
// removes it afterwards.
class MeasuredAhead : public ::testing::Test {
  protected:
    fs::path root = fs::temp_directory_path() / ("kelvorn-ink-art-" + std::to_string(getpid()));
    const std::string square =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
        "<rect id='r' x='2' y='3' width='10' height='10' fill='#f00'/></svg>";

    void SetUp() override {
        fs::create_directories(root);
        std::ofstream(root / "a.svg") << square;
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes an index that claims the given extents for a.svg and its element r under the given
    // hash, and returns its path. The caller picks the hash, and so whether the index matches the
    // art.
    std::string indexWith(std::uint64_t hash, const Rect& whole, const Rect& r) {
        InkIndex index;
        index.add("a.svg", hash, "", whole);
        index.add("a.svg", hash, "r", r);
        const fs::path file = root / "ink.txt";
        std::ofstream(file) << index.text();
        return file.string();
    }
};

TEST_F(MeasuredAhead, TheIndexIsTakenForTheTextItWasMeasuredFromAndNoOther) {
    // Extents librsvg would never give, so that the test tells where they came from.
    const Rect whole{-1, -1, 30, 30}, r{5, 5, 1, 1};
    // Hashed from the same string that SetUp wrote to the file, so the index matches at first.
    const std::string index = indexWith(InkIndex::hashOf(square), whole, r);
    {
        ArtLibrary library(root.string(), index);
        EXPECT_EQ(library.get("a.svg")->bounds(), whole);
        EXPECT_EQ(library.get("a.svg#r")->bounds(), r);
    }
    // One space after the closing tag changes the hash but not the picture. The index no longer
    // applies, and the bounds are measured again as the rectangle's real 2, 3, 10, 10.
    std::ofstream(root / "a.svg") << square << ' ';  // the art changed since
    // A new library is needed to read the changed file, as the first one was made before the
    // change.
    ArtLibrary library(root.string(), index);
    EXPECT_EQ(library.get("a.svg#r")->bounds(), (Rect{2, 3, 10, 10}));
}

// What the build measured is what the game would measure: the extents fix
// each raster's pixel grid, so a bit off would move the art's pixels.
TEST(InkIndex, TheIndexTheBuildMakesHoldsWhatLibrsvgMeasuresOfEveryPieceOfArt) {
    const fs::path art = fs::path(KELVORN_TEST_ASSET_DIR) / "art";
    // Drops messages of earlier tests, so that the check below sees only those from reading this
    // index.
    takeDebugLog();
    const InkIndex index =
        InkIndex::read(std::string(KELVORN_TEST_GENERATED_ASSET_DIR) + "/art/ink-index.txt");
    // A missing index reads as empty without a message, so it has to be caught here.
    ASSERT_FALSE(index.empty()) << "the build made no index";
    EXPECT_TRUE(takeDebugLog().empty());
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        if (entry.path().extension() != ".svg") continue;
        ++files;
        // The index names files relative to the art directory with forward slashes, so the path is
        // put in that form on every platform.
        const std::string name = entry.path().lexically_relative(art).generic_string();
        const MeasuredArt measured = measureInk(entry.path().string());
        // Looking up by the hash of the present text also catches an index made before the art was
        // last edited.
        const InkIndex::Extents* kept = index.find(name, measured.textHash);
        ASSERT_NE(kept, nullptr) << name << " is not in the index, or with other text";
        // Compares the whole set of extents, so an element missing from the index or left over in
        // it fails as well as a changed number.
        EXPECT_EQ(*kept, measured.extents) << name;
    }
    // Guards against a wrong directory, where the loop would check few files or none and still
    // pass.
    EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace kelvorn

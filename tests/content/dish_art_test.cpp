// The dish pictures in assets/art/dishes: one per dish number and one for a
// dish not made yet, each a whole 240-unit document centred on the origin
// that the runtime's art library can load and that stays inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "knead/item_pro.hpp"
#include "runtime/art.hpp"

namespace kelvorn {
namespace {

constexpr double kHalfBox = 120;  // the viewBox is -120 -120 240 240
// A picture that draws almost nothing is a broken one: its larger side must
// fill at least half the box.
constexpr double kSmallestSide = 120;

const std::string kArtRoot = std::string(KELVORN_TEST_ASSET_DIR) + "/art";

std::string dishFile(int itemNo) {
    char name[32];
    std::snprintf(name, sizeof name, "dishes/dish%03d.svg", itemNo);
    return name;
}

std::vector<std::string> allPictures() {
    std::vector<std::string> files;
    for (int n = 1; n <= game::ItemPro::ITEM_NUM_MAX; ++n) files.push_back(dishFile(n));
    files.push_back("dishes/unknown.svg");
    return files;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DishArt, EveryPictureLoadsAndStaysInsideItsBox) {
    ArtLibrary library(kArtRoot);
    for (const auto& file : allPictures()) {
        SCOPED_TRACE(file);
        std::shared_ptr<const ArtAsset> art;
        ASSERT_NO_THROW(art = library.get(file));
        const Rect b = art->bounds();
        EXPECT_GE(b.x, -kHalfBox);
        EXPECT_GE(b.y, -kHalfBox);
        EXPECT_LE(b.right(), kHalfBox);
        EXPECT_LE(b.bottom(), kHalfBox);
        EXPECT_GE(std::max(b.width, b.height), kSmallestSide);
    }
}

// The book and the popup place a picture by its centre and scale it from
// 0.5 to 2; text would need fonts the pictures never ship, and group opacity
// is counted wrong by the art bounds.
TEST(DishArt, EveryPictureIsAWhole240UnitDocumentWithoutTextOrGroupOpacity) {
    const std::regex root(
        R"re(<svg\s[^>]*width="240" height="240" viewBox="-120 -120 240 240"[^>]*>)re");
    const std::regex groupOpacity(R"re([\s"]opacity\s*=)re");
    for (const auto& file : allPictures()) {
        SCOPED_TRACE(file);
        const std::string text = readText(kArtRoot + "/" + file);
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(std::regex_search(text, root));
        EXPECT_EQ(text.find("<text"), std::string::npos);
        EXPECT_FALSE(std::regex_search(text, groupOpacity));
    }
}

TEST(DishArt, NoTwoPicturesAreTheSame) {
    std::map<std::string, std::string> firstWith;
    for (const auto& file : allPictures()) {
        const auto [it, fresh] = firstWith.emplace(readText(kArtRoot + "/" + file), file);
        EXPECT_TRUE(fresh) << file << " is the same picture as " << it->second;
    }
}

}  // namespace
}  // namespace kelvorn

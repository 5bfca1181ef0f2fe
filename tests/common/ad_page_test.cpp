// The page rules every ad's web view shares: the runtime version read from
// the app descriptor, the title test, and the cache-breaker.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/ad_page.hpp"
#include "common/my_util.hpp"

namespace kelvorn::game {
namespace {

TEST(AdPage, TheRuntimeVersionIsTheLastPieceOfTheRootNamespaceTruncated) {
    const struct {
        const char* descriptor;
        int version;
    } cases[] = {
        {R"(<application xmlns="http://ns.example/application/3.9">)", 3},
        {R"(<?xml version="1.0"?><!-- xmlns="a/7" --><application xmlns='https://x/y/32.0'>)", 32},
        {R"(<!DOCTYPE application><application id="a" xmlns = "x/20">)", 20},
        {R"(<application xmlns="51">)", 51},
        {R"(<application xmlns:ext="http://ns.example/ext/4.0">)", 0},
        {R"(<application xmlns="http://ns.example/application/">)", 0},
        {R"(<application xmlns="http://ns.example/application/3.9b">)", 0},
        {R"(<application xmlns="http://ns.example/application/1e9">)", 0},
        {R"(<application><xmlns>http://x/5.0</xmlns></application>)", 0},
        {R"(<application xmlns="http://x/5.0)", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ad_page::runtimeVersionOf(c.descriptor), c.version) << c.descriptor;
}

// A descriptor that cannot be opened fails here too, because the text is then empty and an empty
// text gives version 0.
TEST(AdPage, TheShippedDescriptorNamesARuntimeVersion) {
    // assets/app.xml, as the headless platform and the tests read it.
    std::ifstream in(std::string(KELVORN_TEST_ASSET_DIR) + "/app.xml");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GT(ad_page::runtimeVersionOf(text), 0);
}

// A fragment is enough for some titles: "Notice" counts as no ad although it does not say "Not
// Found", and "このページが" does while "ページ" alone does not.
TEST(AdPage, ATitleThatIsEmptyOrSaysNotFoundMeansNoAd) {
    const struct {
        const char* title;
        bool noAd;
    } cases[] = {
        {"", true},
        {"404", true},
        {"Error 404 (File)", true},
        {"Not Found", true},
        {"Notice", true},
        {"ページが見つかりません", true},
        {"このページが", true},
        {"ことこと鍋番長", false},
        {"not found", false},  // the test is case-sensitive
        {"40 4", false},
        {"ページ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ad_page::isNoAd(c.title), c.noAd) << c.title;
}

// Everything from the marker on is dropped, so the y=2 behind it goes as well. A marker at index 0
// has no address in front of it and is left in place.
TEST(AdPage, TheCacheBreakerIsCutOnlyAfterTheFirstCharacter) {
    const struct {
        const char* address;
        const char* cut;
    } cases[] = {
        {"http://a/p.php?x=1&xram=5", "http://a/p.php?x=1"},
        {"http://a/p.php?x=1&xram=5&y=2", "http://a/p.php?x=1"},
        {"&xram=5", "&xram=5"},
        {"http://a/p.php?x=1", "http://a/p.php?x=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ad_page::withoutCacheBreaker(c.address), c.cut) << c.address;
}

// With even draws, 20000 rounds miss one given end of the range with a chance of about
// 0.999^20000, or two in a billion, so the check for both ends is practically stable.
TEST(AdPage, EveryLoadDrawsACacheBreakerFromOneToAThousand) {
    std::string out;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        ad_page::withCacheBreaker("http://a/p?x=1", out);
        // Finding the prefix at position 0 also shows that the text of the previous round was
        // replaced and not appended to.
        ASSERT_EQ(out.rfind("http://a/p?x=1&xram=", 0), 0u) << out;
        const int n = std::stoi(out.substr(std::string("http://a/p?x=1&xram=").size()));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 1000);
        sawLow = sawLow || n == 1;
        sawHigh = sawHigh || n == 1000;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// Ads load as often as the network lets them; the game's draws must not
// depend on how often that was.
TEST(AdPage, CacheBreakersLeaveTheGamesRandomNumbersAlone) {
    MyUtil::seed(7);
    const double first = MyUtil::random();
    // Seeding again rewinds the generator, so the next draw must equal the first one unless the
    // five loads in between took numbers from it.
    MyUtil::seed(7);
    std::string out;
    for (int i = 0; i < 5; ++i) ad_page::withCacheBreaker("http://a/p?x=1", out);
    EXPECT_EQ(MyUtil::random(), first);
}

}  // namespace
}  // namespace kelvorn::game

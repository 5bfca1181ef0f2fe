// The pages the game's web views load: sized for their views, in Japanese,
// linking out over https only, and titled so the game takes ads as ads and
// everything else as an empty slot.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "service/promotions.hpp"
#include "service_fixture.hpp"

namespace kelvorn::service::test {
namespace {

// Loads pages from a running service and inspects the HTML as text: the slot's style, the
// language, the links and the title. The title matters most, since gameTakesAsAd() decides from it
// whether a page counts as an ad, and error pages have to fail that same test. Settings such as
// the versions without ads are handed over at startService(), before the first request.
class PagesTest : public ServiceTest {};

// Finds only lower-case href attributes in double quotes, so a link written otherwise would escape
// the https check.
std::vector<std::string> linksOf(const std::string& html) {
    // Static, so the pattern is compiled once and reused across calls.
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> links;
    // The iterator refers to both the text and the pattern, so both must stay alive through the
    // loop. A default-constructed iterator marks the end.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href);
         it != std::sregex_iterator(); ++it) {
        // Group 1 is the address without the attribute name and quotes.
        links.push_back((*it)[1]);
    }
    return links;
}

TEST_P(PagesTest, EverySlotGetsAnAdPageOfItsSize) {
    startService();
    // The two promotion rows differ in the height asked for: height=840 must come back as
    // "height:840px", which shows that the page follows the query and has no fixed size.
    const struct {
        std::string path;
        std::string query;
        std::string size;  // the style of the page's slot block
    } slots[] = {
        {kFooterPath, kPageQuery, "width:100%;height:100px"},
        {kInterstitialPath, kPageQuery, "width:600px;height:500px"},
        {kFullScreenPath, kPageQuery, "width:480px;height:400px"},
        {kPromotionPath, kPromotionQuery, "width:620px;height:1016px"},
        {kPromotionPath, "app_id=24&v_no=2.0.0&width=620&height=840&airVer=0&xram=1",
         "width:620px;height:840px"},
    };
    for (const auto& slot : slots) {
        const auto result = get(slot.path + "?" + slot.query);
        ASSERT_TRUE(result) << slot.path;
        EXPECT_EQ(result->status, 200) << slot.path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
        const std::string& html = result->body;
        EXPECT_TRUE(gameTakesAsAd(titleOf(html))) << slot.path << ": " << titleOf(html);
        // The whole opening tag is matched, so a changed attribute order or spacing in the page
        // fails here too.
        EXPECT_NE(html.find("<div id=\"slot\" style=\"" + slot.size + "\">"), std::string::npos)
            << slot.path;
        EXPECT_NE(html.find("<html lang=\"ja\">"), std::string::npos);
        EXPECT_NE(html.find("無料で遊ぶ"), std::string::npos) << slot.path;
        const auto links = linksOf(html);
        EXPECT_FALSE(links.empty()) << slot.path;
        for (const auto& link : links) EXPECT_TRUE(link.starts_with("https://")) << link;
        EXPECT_EQ(html.find("<script"), std::string::npos) << slot.path;
    }
}

TEST_P(PagesTest, ReloadsShowSeveralOfOurGames) {
    startService();
    std::set<std::string> titles;
    // Only xram changes between the loads, so it alone has to vary the choice of game.
    for (int xram = 1; xram <= 20; ++xram) {
        const auto result =
            get(kFooterPath + "?app_id=24&v_no=2.0.0&airVer=3&xram=" + std::to_string(xram));
        ASSERT_TRUE(result);
        titles.insert(titleOf(result->body));
    }
    // Twenty consecutive values must reach every promotion, and each needs its own title. A
    // catalogue of more than twenty could not pass without a longer loop.
    EXPECT_EQ(titles.size(), promotions().size());
    for (const auto& title : titles) EXPECT_TRUE(gameTakesAsAd(title)) << title;
}

TEST_P(PagesTest, PromotionPageListsTheWholeCatalogue) {
    startService();
    const auto result = get(kPromotionPath + "?" + kPromotionQuery);
    ASSERT_TRUE(result);
    const auto links = linksOf(result->body);
    // One link per promotion exactly: an extra link elsewhere on the page would fail this as
    // surely as a missing game.
    ASSERT_EQ(links.size(), promotions().size());
    for (const auto& promotion : promotions()) {
        EXPECT_NE(result->body.find(std::string(promotion.name)), std::string::npos)
            << promotion.id;
    }
}

TEST_P(PagesTest, VersionsWithoutAdsGetEmptySlotsButKeepThePromotionPage) {
    ResponderSettings settings;
    settings.noAdVersions = {"1.9.0"};
    startService(settings);
    const std::string oldVersion = "app_id=24&v_no=1.9.0&airVer=3&xram=7";
    for (const auto& path : {kFooterPath, kInterstitialPath, kFullScreenPath}) {
        const auto without = get(path + "?" + oldVersion);
        ASSERT_TRUE(without);
        EXPECT_EQ(without->status, 200);
        EXPECT_FALSE(gameTakesAsAd(titleOf(without->body))) << path;
        // The same path on the same service still gives an ad to the usual query, so the version
        // is what emptied the slot.
        const auto with = get(path + "?" + kPageQuery);
        ASSERT_TRUE(with);
        EXPECT_TRUE(gameTakesAsAd(titleOf(with->body))) << path;
    }
    // The promotion page is exempt from the version list and must still read as an ad.
    const auto promotion =
        get(kPromotionPath + "?app_id=24&v_no=1.9.0&width=620&height=1016&airVer=3&xram=7");
    ASSERT_TRUE(promotion);
    EXPECT_TRUE(gameTakesAsAd(titleOf(promotion->body)));
}

TEST_P(PagesTest, AnythingElseIsNotFoundAndReadsAsAnEmptySlot) {
    startService();
    // The rows cover unknown paths, a path in the wrong letter case, and real paths sent to the
    // wrong listener, each with an otherwise valid query where the path takes one.
    const struct {
        bool push;
        std::string target;
    } misses[] = {
        {false, "/"},
        {false, "/ad/kelvorn/kelvorn_header.php?" + kPageQuery},
        {false, "/AD/kelvorn/kelvorn_fotter.php?" + kPageQuery},
        {false, kRegistPath + "?" + kRegistQuery},  // registrations go to the push host
        {true, kInstallPath + "?" + kInstallQuery},
        {true, kFooterPath + "?" + kPageQuery},
        {false, "/install/other_install.php?" + kInstallQuery},
    };
    for (const auto& miss : misses) {
        const auto result = miss.push ? getPush(miss.target) : get(miss.target);
        ASSERT_TRUE(result) << miss.target;
        EXPECT_EQ(result->status, 404) << miss.target;
        EXPECT_FALSE(gameTakesAsAd(titleOf(result->body))) << miss.target;
    }
    // A client of its own is needed here to send a POST. Any error status will do, as long as the
    // body does not pass for an ad.
    httplib::Client client("127.0.0.1", service().port());
    const auto posted = client.Post(kInstallPath + "?" + kInstallQuery, "x", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_GE(posted->status, 400);
    EXPECT_FALSE(gameTakesAsAd(titleOf(posted->body)));
    // Checked last, so it covers the misdirected ping and registration above as well as the POST.
    EXPECT_TRUE(nothingRecorded());
}

// Pages do not touch the store; one back-end is enough.
INSTANTIATE_TEST_SUITE_P(Sqlite, PagesTest, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace kelvorn::service::test

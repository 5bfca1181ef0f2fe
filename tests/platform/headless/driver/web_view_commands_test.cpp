// The driver's web-view commands against the real service: views made as
// the game's ad objects make them, read, and their links followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/script_runner.hpp"
#include "support/service_process.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;
using testing::ServiceProcess;

// The answers keep the order of the commands; a line of output that is not JSON makes the parse
// throw and fails the test.
struct ScriptResult {
    int code = 0;
    std::vector<nlohmann::json> answers;
    std::string err;
};

class WebViewCommands : public ::testing::Test {
  protected:
    // One service process serves the whole suite. The directory comes first because the service's
    // database lies in it, and the teardown deletes the service before the directory for the same
    // reason.
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() /
                            ("kelvorn-driver-views-" + std::to_string(::getpid())));
        fs::create_directories(*dir_);
        service_ = new ServiceProcess(*dir_ / "service.db");
    }
    static void TearDownTestSuite() {
        delete service_;
        fs::remove_all(*dir_);
        delete dir_;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so a service that did not start is
    // reported here and not as a string of failed page loads.
    void SetUp() override { ASSERT_TRUE(service_->running()); }

    static std::string page(const std::string& path) {
        return "http://" + service_->host() + path + "?app_id=24&v_no=2.0.0&airVer=3&xram=7";
    }

    // Views 0 to 3: the footer banner on screen, which sends taps to the
    // browser; the full-screen ad's view parked above the screen; the
    // interstitial's two views of one page.
    ScriptResult run(const std::string& script) {
        HeadlessOptions options;
        options.device = *deviceProfile("windows");
        options.render = false;
        options.network = true;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        HeadlessPlatform platform(options);
        platform::WebViews& views = platform.services().webViews;
        // Views are numbered in the order of create(), and the scripts below rely on those
        // numbers, so a further view belongs after these. The views are declared after the
        // platform and are therefore destroyed before it.
        const auto footer = views.create();
        footer->setHandlers({nullptr, nullptr, [&platform](const std::string& address) {
                                 platform.services().browser.open(address);
                                 // False cancels the load in the view: the banner page stays and
                                 // the address goes to the browser alone. The click-link answer
                                 // reports this as "cancelled".
                                 return false;
                             }});
        footer->setRect({0, 860, 640, 100});
        footer->attach();
        footer->load(page("/ad/kelvorn/kelvorn_fotter.php"));
        const auto parked = views.create();
        // The bottom edge lies at -1000 + 400 = -600, above the screen's top at 0, so the view is
        // attached but not shown.
        parked->setRect({80, -1000, 480, 400});
        parked->attach();
        parked->load(page("/app_cm/300x250_disp_ver2.php"));
        // Both views load one page and so share one name, which makes kelvorn_600_500 ambiguous
        // for commands that look a view up by name.
        const auto first = views.create(), second = views.create();
        first->load(page("/ad/kelvorn/kelvorn_600_500.php"));
        second->load(page("/ad/kelvorn/kelvorn_600_500.php"));

        ScriptRunner runner(platform, nullptr);
        std::istringstream in(script);
        std::ostringstream out, err;
        ScriptResult result;
        result.code = runner.run(in, out, err);
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            result.answers.push_back(nlohmann::json::parse(line));
        result.err = err.str();
        return result;
    }

    static inline fs::path* dir_ = nullptr;
    static inline ServiceProcess* service_ = nullptr;
};

TEST_F(WebViewCommands, ViewsAreShownByNameOrNumberAndALinkReachesTheBrowser) {
    // The wait comes first because title and links are known only once the page has loaded. A
    // view's name is the last part of its address without .php and the query, as in
    // kelvorn_fotter.
    const ScriptResult r =
        run("wait-network\nget webViews.kelvorn_fotter\nget webViews.1\n"
            "click-link kelvorn_fotter 0\nbrowser\nbrowser\ntree\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 7u);
    EXPECT_EQ(r.answers[0]["network"], "quiet");

    const nlohmann::json& footer = r.answers[1];
    EXPECT_EQ(footer["webView"], 0);
    EXPECT_EQ(footer["rect"],
              (nlohmann::json{{"x", 0}, {"y", 860}, {"width", 640}, {"height", 100}}));
    EXPECT_EQ(footer["address"], page("/ad/kelvorn/kelvorn_fotter.php"));
    EXPECT_TRUE(footer["title"].get<std::string>().ends_with("｜こはる堂ゲームズ")) << footer;
    EXPECT_EQ(footer["attached"], true);
    EXPECT_EQ(footer["shown"], true);
    EXPECT_EQ(footer["loading"], false);
    EXPECT_EQ(footer["links"], 1);

    EXPECT_EQ(r.answers[2]["name"], "300x250_disp_ver2");
    EXPECT_EQ(r.answers[2]["attached"], true);
    EXPECT_EQ(r.answers[2]["shown"], false);  // parked above the screen

    const nlohmann::json& click = r.answers[3];
    EXPECT_EQ(click["result"], "cancelled");
    const std::string store = click["address"];
    EXPECT_TRUE(store.starts_with("https://")) << store;
    // The browser command answers with the requests made since it was last used, so the first one
    // shows the click and the second, right after it, is empty.
    EXPECT_EQ(r.answers[4]["browser"],
              (nlohmann::json::array({{{"address", store}, {"opened", true}}})));
    EXPECT_TRUE(r.answers[5]["browser"].empty());
    ASSERT_EQ(r.answers[6]["webViews"].size(), 4u);
    EXPECT_EQ(r.answers[6]["webViews"][3]["name"], "kelvorn_600_500");
}

TEST_F(WebViewCommands, BadViewsLinksAndWaitsStopTheScript) {
    struct Case {
        std::string script;
        int code;
        std::string message;
    };
    // Malformed arguments and an ambiguous name are bad commands; a well-formed view or link that
    // does not exist is an unknown path. The views are 0 to 3, so 4 is the first number without
    // one. Links count from 0 too, so a page with one link has no link 1; that case waits for the
    // network because the links are unknown until the page is loaded.
    const std::vector<Case> cases = {
        {"click-link 0", kExitBadCommand, "usage: click-link VIEW N"},
        {"click-link 0 -1", kExitBadCommand, "link number must not be negative"},
        {"click-link 0 first", kExitBadCommand, "bad link number"},
        {"click-link 0 100000", kExitBadCommand, "link number must be at most 99999"},
        {"click-link ../0 0", kExitBadCommand, "bad web view"},
        {"click-link kelvorn_600_500 0", kExitBadCommand, "web views 2, 3 are all named"},
        {"wait-network 601", kExitBadCommand, "seconds must be at most 600"},
        {"browser now", kExitBadCommand, "usage: browser"},
        {"click-link 4 0", kExitUnknownPath, "no web view 4"},
        {"get webViews.kelvorn_header", kExitUnknownPath, "no web view named"},
        {"wait-network\nclick-link 1 1", kExitUnknownPath, "has 1 links, no link 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptResult r = run(c.script + "\n");
        EXPECT_EQ(r.code, c.code);
        // The table holds only a telling part of each message, so the line number and the rest of
        // the wording are not checked here.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kelvorn::headless

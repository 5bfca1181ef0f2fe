// The headless web views against the real service, and against a local
// server of the test's own for what the service never answers: redirects,
// pages of links, downloads and oversized pages.
#include "platform/headless/headless_web_views.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/headless_platform.hpp"
#include "runtime/debug_log.hpp"
#include "support/loopback.hpp"
#include "support/service_process.hpp"

namespace kelvorn::headless {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ServiceProcess;

constexpr const char* kQuery = "?app_id=24&v_no=2.0.0&airVer=3&xram=7";
constexpr const char* kFooter = "/ad/kelvorn/kelvorn_fotter.php";
constexpr const char* kInterstitial = "/ad/kelvorn/kelvorn_600_500.php";
constexpr const char* kFullScreen = "/app_cm/300x250_disp_ver2.php";
constexpr const char* kPromotion = "/prof/index_ver3.php";

// Tests compare this text with location() and with the recorded notices, so the query must be the
// same in all of them.
std::string page(const ServiceProcess& service, const std::string& path) {
    return "http://" + service.host() + path + kQuery;
}

// Pages the service never serves, some leading to it.
class LocalPages {
  public:
    // The footer is an address on the real service, so /hop1 leads over /hop2 away from this
    // server. The routes are set up before the server thread starts to read them.
    explicit LocalPages(const std::string& footer) {
        redirect("/hop1", "/hop2");
        redirect("/hop2", footer);
        redirect("/loop", "/loop");
        redirect("/to-file", "file:///etc/passwd");
        // The order of the links on this page gives their numbers: 0 an absolute address, 1 a
        // script, 2 a relative address that the view has to resolve.
        server_.Get("/links", [footer](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>リンク集</title><a href='" + footer +
                                "'>ad</a><a href='javascript:alert(1)'>script</a>"
                                "<a href='/hop1'>hop</a>",
                            "text/html; charset=utf-8");
        });
        server_.Get("/download", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("PK\x03\x04", "application/zip");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>big</title>" + std::string(200 * 1024, 'x'), "text/html");
        });
        // Binding happens here and not in the thread, so the port is known by the time the
        // constructor returns and url() can be used.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalPages() {
        // stop() makes listen_after_bind() return. Without it the join would wait forever, and
        // destroying a thread that was not joined ends the program.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void redirect(const std::string& from, const std::string& to) {
        // The target is captured by value because the handler lives on after this call has
        // returned.
        server_.Get(from, [to](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(to, 302);
        });
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// What a view told its handlers, in order: "complete", "error",
// "changing ADDRESS".
struct Notices {
    std::vector<std::string> events;
    std::string reason;
    // The answer to each change of location.
    std::function<bool(const std::string&)> allow = [](const std::string&) { return true; };

    // The handlers hold a pointer to this object, so it must stay where it is for as long as the
    // view may report. The tests declare it before the view, which is then destroyed first.
    platform::WebViewHandlers handlers() {
        return {[this] { events.push_back("complete"); },
                [this](const std::string& why) {
                    events.push_back("error");
                    reason = why;
                },
                [this](const std::string& address) {
                    // The change is recorded before allow is asked, so a change that the test
                    // refuses appears in the events as well.
                    events.push_back("changing " + address);
                    return allow(address);
                }};
    }
};

// The suite shares one service that behaves, one started with faults and one LocalPages server,
// while each test gets platforms of its own.
class WebViewsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() /
                            ("kelvorn-web-views-" + std::to_string(::getpid())));
        fs::create_directories(*dir_);
        good_ = new ServiceProcess(*dir_ / "good.db");
        // Each fault applies to one path or path prefix, so a test picks its fault by the address
        // it loads. The slow answer takes 1500 ms, six times the time-out that the slow-page test
        // sets.
        faulty_ = new ServiceProcess(
            *dir_ / "faulty.db",
            {"--fault", std::string("no-ad:") + kFooter, "--fault",
             std::string("404:") + kInterstitial, "--fault", "500:/app_cm/", "--fault",
             "drop:/prof/", "--fault", "slow:/install/", "--slow-ms", "1500"});
        // The local pages redirect to the good service, so its host must be known by now. The
        // teardown runs in the reverse order.
        local_ = new LocalPages(page(*good_, kFooter));
    }
    static void TearDownTestSuite() {
        delete local_;
        delete faulty_;
        delete good_;
        fs::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        ASSERT_TRUE(good_->running());
        ASSERT_TRUE(faulty_->running());
        // The debug log is shared by the whole process; taking it here drops the lines of earlier
        // tests, which could otherwise satisfy logged().
        takeDebugLog();
    }

    static std::unique_ptr<HeadlessPlatform> makePlatform(bool network, WebViewLimits limits = {}) {
        HeadlessOptions options;
        options.device = *deviceProfile("android");
        options.render = false;
        options.network = network;
        options.webViewLimits = limits;
        options.assets = {KELVORN_TEST_ASSET_DIR, KELVORN_TEST_GENERATED_ASSET_DIR};
        return std::make_unique<HeadlessPlatform>(options);
    }

    // A view of `platform` that reports to `notices`, as the game would make one.
    static std::unique_ptr<platform::WebView> makeView(HeadlessPlatform& platform,
                                                       Notices& notices) {
        auto view = platform.services().webViews.create();
        view->setHandlers(notices.handlers());
        return view;
    }

    static void settle(HeadlessPlatform& platform) {
        // The notices have been delivered when this returns, so callers check them without another
        // step. On a time-out the assertion leaves only this helper, and the calling test goes on
        // to its own checks.
        ASSERT_TRUE(platform.settleNetwork(30s)) << "the network did not go quiet";
    }

    static bool logged(const std::vector<std::string>& log, const std::string& part) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    static inline fs::path* dir_ = nullptr;
    static inline ServiceProcess* good_ = nullptr;
    static inline ServiceProcess* faulty_ = nullptr;
    static inline LocalPages* local_ = nullptr;
    // As gtest makes a new fixture object for each test, this platform is new each time as well,
    // and the first view a test makes on it has number 0.
    std::unique_ptr<HeadlessPlatform> online = makePlatform(true);
};

TEST_F(WebViewsTest, AGoodPageCompletesWithItsTitleAndLinksAndTheViewIsFoundByName) {
    Notices notices;
    auto view = makeView(*online, notices);
    const std::string address = page(*good_, kFooter);
    view->load(address);
    EXPECT_TRUE(notices.events.empty()) << "a notice came inside load()";
    settle(*online);

    EXPECT_EQ(notices.events, std::vector<std::string>{"complete"});
    EXPECT_EQ(view->location(), address);
    const std::string title = view->title();
    EXPECT_TRUE(title.ends_with("｜こはる堂ゲームズ")) << title;
    // The faulty service's titles begin with "404" or "Not"; a good page's title may contain
    // neither.
    for (const char* noAd : {"404", "Not", "ページが"})
        EXPECT_EQ(title.find(noAd), std::string::npos) << title;

    const std::vector<HeadlessWebView*> found = online->webViews().withName("kelvorn_fotter");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], view.get());
    EXPECT_EQ(online->webViews().withNumber(0), view.get());
    ASSERT_EQ(found[0]->links().size(), 1u);
    EXPECT_TRUE(found[0]->links()[0].starts_with("https://")) << found[0]->links()[0];
    EXPECT_FALSE(found[0]->loading());
    // Destroying the view takes it off the platform's list, so the pointers in found may not be
    // used after this.
    view.reset();
    EXPECT_TRUE(online->webViews().views().empty());
}

// As WebKit does, a page the server answers with an error status is still a
// page, with the server's title; only a missing page is an error.
TEST_F(WebViewsTest, EachFaultOfTheServiceReachesTheNoticeTheDesktopGives) {
    // Stays in scope for the whole loop, as the last case connects to its port.
    const testing::ClosedPort closed;
    struct Case {
        std::string address;
        std::string event;
        std::string title;
    };
    // The first three cases meet the faults set up for the suite, and the fourth asks for a path
    // the service does not know; all four still bring a page with a title. The last two, a dropped
    // connection and a closed port, bring no page, so they end in an error and the title stays
    // empty.
    const std::vector<Case> cases = {
        {page(*faulty_, kFooter), "complete", "Not served"},
        {page(*faulty_, kInterstitial), "complete", "404 Not Found"},
        {page(*faulty_, kFullScreen), "complete", "Not available (500)"},
        {"http://" + faulty_->host() + "/no/such/page", "complete", "404 Not Found"},
        {page(*faulty_, kPromotion), "error", ""},
        {"http://127.0.0.1:" + std::to_string(closed.port()) + kFooter + kQuery, "error", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Notices notices;
        auto view = makeView(*online, notices);
        view->load(c.address);
        settle(*online);
        EXPECT_EQ(notices.events, std::vector<std::string>{c.event});
        EXPECT_EQ(view->title(), c.title);
    }
}

TEST_F(WebViewsTest, ASlowPageEndsInAnErrorAtTheTimeOutAndAStoppedOneInNothing) {
    // The time-out is far below the 1500 ms of the slow answer, so the load must end by the
    // time-out and not by the page.
    auto quick = makePlatform(true, {.timeout = 250ms});
    const std::string slow = "http://" + faulty_->host() + "/install/kelvorn_install.php";
    Notices timedOut, stopped;
    auto view = makeView(*quick, timedOut);
    auto stoppedView = makeView(*quick, stopped);
    auto droppedView = quick->services().webViews.create();
    view->load(slow);
    stoppedView->load(slow);
    droppedView->load(slow);
    // A few frames pass first, so that stop() and the reset below meet loads already under way.
    for (int i = 0; i < 3; ++i) quick->step();
    stoppedView->stop();
    droppedView.reset();  // a view the game drops mid-load
    settle(*quick);
    EXPECT_EQ(timedOut.events, std::vector<std::string>{"error"});
    EXPECT_NE(timedOut.reason.find("timed out"), std::string::npos) << timedOut.reason;
    EXPECT_TRUE(stopped.events.empty());
    // The stopped and the dropped load must not count as running either, or waiting for a quiet
    // network would hang on them.
    EXPECT_FALSE(quick->webViews().loading());

    // A stopped view can be used again, and its handlers hear only of the new load: one
    // "complete", with nothing left over from the first.
    stoppedView->load(page(*good_, kFooter));
    settle(*quick);
    EXPECT_EQ(stopped.events, std::vector<std::string>{"complete"});
}

TEST_F(WebViewsTest, EachRedirectIsAskedAboutBeforeItIsFollowed) {
    const std::string footer = page(*good_, kFooter);
    const std::string hop2 = local_->url("/hop2");
    Notices followed;
    auto view = makeView(*online, followed);
    view->load(local_->url("/hop1"));
    settle(*online);
    // The address given to load() is not asked about, so /hop1 does not appear; each of the two
    // redirects after it does, before the page completes.
    EXPECT_EQ(followed.events,
              (std::vector<std::string>{"changing " + hop2, "changing " + footer, "complete"}));
    EXPECT_EQ(view->location(), footer);
    EXPECT_TRUE(view->title().ends_with("｜こはる堂ゲームズ"));

    // Asked about the last hop, the handler still sees the hop before as the location.
    Notices cancelled;
    std::string locationWhenAsked;
    auto other = makeView(*online, cancelled);
    // The lambda reads other when it is called, which is during the load, so the view has to exist
    // before load() but may be captured by reference here.
    cancelled.allow = [&](const std::string& address) {
        locationWhenAsked = other->location();
        return address != footer;
    };
    other->load(local_->url("/hop1"));
    settle(*online);
    // Refusing a redirect ends the load with an error notice, and no title is set.
    EXPECT_EQ(cancelled.events,
              (std::vector<std::string>{"changing " + hop2, "changing " + footer, "error"}));
    EXPECT_EQ(locationWhenAsked, hop2);
    EXPECT_EQ(other->title(), "");
}

TEST_F(WebViewsTest, AnswersABrowserShowsNoPageForEndInAnError) {
    struct Case {
        std::string path;
        std::size_t changes;
    };
    // The second value is how many times the handler is asked before the error. For /loop five
    // redirects are asked about and followed and the next one ends the load, which makes six
    // events in all.
    const std::vector<Case> cases = {
        {"/loop", 5},     // the sixth redirect is one too many
        {"/to-file", 0},  // never asked about
        {"/download", 0},
        {"/big", 0},  // over the 128 KiB limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Notices notices;
        auto view = makeView(*online, notices);
        view->load(local_->url(c.path));
        settle(*online);
        // This has to be a fatal check, since back() on an empty vector is undefined.
        ASSERT_EQ(notices.events.size(), c.changes + 1);
        EXPECT_EQ(notices.events.back(), "error");
    }
}

TEST_F(WebViewsTest, OnlyWebAddressesAreLoadedAndWithoutANetworkNothingIs) {
    auto offline = makePlatform(false);
    struct Case {
        HeadlessPlatform* platform;
        std::string address;
        std::string logged;
    };
    // The first four addresses are turned down for what they are, although that platform has a
    // network; the last is a good address on a platform without one.
    const std::vector<Case> cases = {
        {online.get(), "file:///etc/passwd", "refused an address to a file: address"},
        {online.get(), "data:text/html,<title>ad</title>", "refused an address to a data:"},
        {online.get(), "javascript:alert(1)", "refused an address to a javascript:"},
        {online.get(), "kelvorn_fotter.php", "not an absolute address"},
        {offline.get(), page(*good_, kFooter), "no network on this platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Notices notices;
        auto view = makeView(*c.platform, notices);
        view->load(c.address);
        EXPECT_TRUE(notices.events.empty()) << "a notice came inside load()";
        // A single step is enough, with no wait for the network, because none of these loads gets
        // that far.
        c.platform->step();
        EXPECT_EQ(notices.events, std::vector<std::string>{"error"});
        // Taking the log empties it, so each case finds only the lines of its own load.
        EXPECT_TRUE(logged(takeDebugLog(), c.logged)) << c.logged;
    }
}

TEST_F(WebViewsTest, AFollowedLinkLoadsInTheViewAndAScriptLinkIsRefusedWithoutAsking) {
    const std::string footer = page(*good_, kFooter);
    Notices notices;
    auto created = makeView(*online, notices);
    // This is the same object that created owns, seen as the headless type, which adds links() and
    // clickLink(). It is valid only while created lives.
    HeadlessWebView& view = *online->webViews().withNumber(0);
    view.load(local_->url("/links"));
    settle(*online);
    ASSERT_EQ(view.title(), "リンク集");
    // The relative link comes back as a full address. The script link is listed too, although it
    // cannot be followed, so the numbers match the order on the page.
    ASSERT_EQ(view.links(),
              (std::vector<std::string>{footer, "javascript:alert(1)", local_->url("/hop1")}));
    notices.events.clear();

    // Link 1 is the script, refused before the handler is asked. The three links are numbered 0 to
    // 2, so 3 is the first that does not exist.
    EXPECT_EQ(view.clickLink(1), LinkClick::Refused);
    EXPECT_EQ(view.clickLink(3), LinkClick::NoSuchLink);
    EXPECT_TRUE(notices.events.empty());
    EXPECT_TRUE(logged(takeDebugLog(), "refused a link to a javascript: address"));

    notices.allow = [](const std::string&) { return false; };
    // The handler's refusal leaves the view as it was, with the old page and no load running.
    EXPECT_EQ(view.clickLink(0), LinkClick::Cancelled);
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(view.title(), "リンク集");

    notices.allow = [](const std::string&) { return true; };
    // Drops the "changing" notice of the cancelled click, which would otherwise stand before the
    // two expected below.
    notices.events.clear();
    // Followed means only that the load has begun; the new location and title are there once the
    // network has settled.
    EXPECT_EQ(view.clickLink(0), LinkClick::Followed);
    settle(*online);
    EXPECT_EQ(notices.events, (std::vector<std::string>{"changing " + footer, "complete"}));
    EXPECT_EQ(view.location(), footer);
    EXPECT_TRUE(view.title().ends_with("｜こはる堂ゲームズ"));
}

// What the ad objects do with a tap on a loaded ad: cancel it in the view and
// hand it to the system browser, which headless only records.
TEST_F(WebViewsTest, TheBrowserRecordsWhatALinkSendsItAndWhatItRefuses) {
    Notices notices;
    auto created = makeView(*online, notices);
    HeadlessWebView& view = *online->webViews().withNumber(0);
    // The handler can be set before load() because the first address is not put to it; only the
    // click further down reaches the browser this way.
    notices.allow = [this](const std::string& address) {
        online->services().browser.open(address);
        return false;
    };
    view.load(page(*good_, kFooter));
    settle(*online);
    const std::string store = view.links().at(0);
    EXPECT_EQ(view.clickLink(0), LinkClick::Cancelled);
    EXPECT_FALSE(online->services().browser.open("javascript:alert(1)"));
    // What stands before the @ is user information, so the real host is evil.example and not the
    // bank named first. The browser refuses such an address.
    EXPECT_FALSE(online->services().browser.open("https://bank.example@evil.example/"));

    const auto& requests = online->browser().requests();
    // Refused addresses are recorded as well, with opened false, so the list holds the link and
    // both refusals.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].address, store);
    EXPECT_TRUE(requests[0].opened);
    EXPECT_FALSE(requests[1].opened);
    EXPECT_FALSE(requests[2].opened);
    // The first call hands out all three requests, and the second finds nothing made since.
    EXPECT_EQ(online->browser().takeNewRequests().size(), 3u);
    EXPECT_TRUE(online->browser().takeNewRequests().empty());
    EXPECT_EQ(view.location(), page(*good_, kFooter));
    EXPECT_FALSE(view.loading());
}

}  // namespace
}  // namespace kelvorn::headless

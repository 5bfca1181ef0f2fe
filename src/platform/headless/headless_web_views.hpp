// Web views for the headless platform. Nothing is drawn: each view fetches
// its page over the platform's polled requests, reads the title and links
// with the HTML parser, and reports the way the desktop's WebKit views do:
//
// - A page that arrives completes, whatever its HTTP status: a 404 or 500
//   answer is the server's page with the server's title, as a browser shows
//   it. Errors are what a browser shows no page for: no connection, a
//   cut-off or too large answer, a time-out, a refused address, too many
//   redirects, and an answer a browser would download instead (neither
//   text, picture nor HTML).
// - The first address of a load is not reported as a change of location;
//   each redirect is, before it is followed, and a cancelled one ends the
//   load with an error (WebKit's "interrupted by policy change").
// - stop() ends a load without any notice.
// - Only http: and https: are loaded; other addresses end in an error and
//   a line in the debug log.
//
// Nothing is kept between loads: no cookies, no cache. With no network
// every load ends in an error notice between frames, as on a device offline.
//
// Tests and the driver find the views the game made through
// HeadlessWebViews and follow a page's links as a tap would (clickLink).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/curl/page_fetch.hpp"
#include "platform/notices/notice_queue.hpp"
#include "runtime/platform/web_view.hpp"

namespace kelvorn::headless {

struct WebViewLimits {
    // For a whole load, every redirect included. Real time, as the transfer
    // runs on the real network: a limit in game time would cut off a healthy
    // service whenever a script runs frames faster than the network answers.
    std::chrono::milliseconds timeout{10'000};
    // Ad pages are a few kilobytes. The HTML parser's work grows with the
    // square of a page's nesting, so this also bounds what a hostile page
    // costs the game thread (about a second for the most deeply nested one).
    std::size_t maxPageBytes = 128 * 1024;
    int maxRedirects = 5;
};

enum class LinkClick { Followed, Cancelled, Refused, NoSuchLink };

const char* linkClickName(LinkClick click);

class HeadlessWebViews;

class HeadlessWebView final : public platform::WebView {
  public:
    HeadlessWebView(HeadlessWebViews& owner, int number);
    ~HeadlessWebView() override;
    HeadlessWebView(const HeadlessWebView&) = delete;
    HeadlessWebView& operator=(const HeadlessWebView&) = delete;

    void setHandlers(platform::WebViewHandlers handlers) override;
    void load(const std::string& address) override;
    void stop() override;
    void setRect(const platform::ViewRect& rect) override { rect_ = rect; }
    platform::ViewRect rect() const override { return rect_; }
    void attach() override { attached_ = true; }
    void detach() override { attached_ = false; }
    bool attached() const override { return attached_; }
    // The title of the page shown; a load in progress keeps the old page's.
    std::string title() const override { return title_; }
    // The address being loaded (each redirect moves it on), or of the page shown.
    std::string location() const override { return location_; }

    // 0 for the first view the platform made, 1 for the next, and so on.
    int number() const { return number_; }
    // The file name, without extension, of the first page the view was asked
    // to load ("kelvorn_fotter"); empty before.
    const std::string& name() const { return name_; }
    bool loading() const { return loading_; }
    // The links of the page shown, in document order, resolved against it.
    const std::vector<std::string>& links() const { return links_; }

    // Follows link `n` of the page shown as a tap would. A link that is not
    // an http: or https: address (javascript:, mailto:, ...) is refused and
    // logged without asking anyone; any other goes through
    // onLocationChanging and, unless that cancels it, is loaded in the view.
    LinkClick clickLink(std::size_t n);

  private:
    void startLoad(const std::string& address);
    void fetch(const std::string& address, std::uint64_t load);
    void answered(const platform::PageAnswer& answer);
    void redirected(const std::string& target);
    void show(const platform::PageAnswer& answer);
    void fail(const std::string& reason);
    void cancelRequest();
    std::string who() const;

    HeadlessWebViews& owner_;
    const int number_;
    std::string name_;
    platform::WebViewHandlers handlers_;
    platform::ViewRect rect_;
    bool attached_ = false;
    std::string location_;
    std::string title_;
    std::vector<std::string> links_;

    bool loading_ = false;
    // Counts loads and stops; an answer or notice for an older load is dropped.
    std::uint64_t loads_ = 0;
    platform::RequestId request_ = 0;
    int redirects_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HeadlessWebViews final : public platform::WebViews {
  public:
    // `pages` fetches the pages: the polled requests, or the offline ones.
    HeadlessWebViews(platform::NoticeQueue& notices, platform::PageFetcher& pages,
                     WebViewLimits limits);
    bool available() const override { return true; }
    std::unique_ptr<platform::WebView> create() override;

    // The views alive now, oldest first.
    const std::vector<HeadlessWebView*>& views() const { return views_; }
    HeadlessWebView* withNumber(int number) const;
    std::vector<HeadlessWebView*> withName(std::string_view name) const;
    bool loading() const;

  private:
    friend class HeadlessWebView;
    platform::NoticeQueue& notices_;
    platform::PageFetcher& pages_;
    const WebViewLimits limits_;
    std::vector<HeadlessWebView*> views_;
    int created_ = 0;
};

}  // namespace kelvorn::headless

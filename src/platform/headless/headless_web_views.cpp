/*
 * Runs page loads for web views without drawing them. A load goes from startLoad() to fetch(),
 * whose answer is either shown or, for a redirect, checked and fetched again under the same
 * deadline; it ends in show(), fail() or a silent stop. Each load and each effective stop raises a
 * counter, and callbacks carrying an older value do nothing. The owner keeps plain pointers to its
 * living views, so it must outlive them.
 */
#include "platform/headless/headless_web_views.hpp"

#include <algorithm>
#include <cctype>

#include "platform/logging/address_for_log.hpp"
#include "platform/web/html_page.hpp"
#include "platform/web/web_address.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

namespace {

using platform::addressForLog;

// "kelvorn_fotter" for ".../ad/kelvorn/kelvorn_fotter.php?app_id=24".
std::string fileNameOf(const std::string& address) {
    // An address without "://" or without a slash after the host has no file name and gives an
    // empty result.
    const std::size_t authority = address.find("://");
    if (authority == std::string::npos) return {};
    const std::size_t path = address.find('/', authority + 3);
    if (path == std::string::npos) return {};
    // The query is cut off before the last slash is sought, so a slash inside it cannot be
    // mistaken for part of the path. With no query, the oversized count simply takes the rest of
    // the string.
    const std::string_view p =
        std::string_view(address).substr(path, address.find_first_of("?#", path) - path);
    // The path starts with a slash, so one is always found. "/a/b.tar.gz" gives "b", and a path
    // ending in a slash gives an empty name.
    std::string_view file = p.substr(p.rfind('/') + 1);
    return std::string(file.substr(0, file.find('.')));
}

// The media type of a Content-Type value, in lower case: "text/html".
std::string mediaType(std::string_view contentType) {
    std::string type(contentType.substr(0, contentType.find(';')));
    // "Text/HTML ; charset=utf-8" becomes "text/html". The characters are taken as unsigned
    // because isspace and tolower are undefined for negative values other than EOF.
    std::erase_if(type, [](unsigned char c) { return std::isspace(c) != 0; });
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

bool isHtmlType(const std::string& type) {
    // No type at all: a browser sniffs, and an ad server's page is HTML.
    return type.empty() || type == "text/html" || type == "application/xhtml+xml";
}

bool isShownType(const std::string& type) {
    return type.starts_with("text/") || type.starts_with("image/");
}

// Words the reason for an address that isWebAddress() turned down. An http or https address that
// gets here must therefore be malformed; a mailto link gives "refused a link to a mailto:
// address".
std::string refusal(const std::string& address, const char* what) {
    const std::string scheme = platform::schemeOf(address);
    if (scheme.empty()) return std::string("refused ") + what + " that is not an absolute address";
    if (scheme == "http" || scheme == "https") return std::string("refused a malformed ") + what;
    return "refused " + std::string(what) + " to a " + scheme + ": address";
}

}  // namespace

const char* linkClickName(LinkClick click) {
    switch (click) {
        case LinkClick::Followed:
            return "followed";
        case LinkClick::Cancelled:
            return "cancelled";
        case LinkClick::Refused:
            return "refused";
        case LinkClick::NoSuchLink:
            break;
    }
    // Reached by NoSuchLink and by any value outside the enumeration.
    return "no such link";
}

HeadlessWebView::HeadlessWebView(HeadlessWebViews& owner, int number)
    : owner_(owner), number_(number) {
    owner_.views_.push_back(this);
}

HeadlessWebView::~HeadlessWebView() {
    // The fetch callbacks hold a bare pointer to this view, so the request is cancelled. A queued
    // refusal notice cannot be cancelled and checks the alive flag instead.
    cancelRequest();
    *alive_ = false;
    std::erase(owner_.views_, this);
}

void HeadlessWebView::setHandlers(platform::WebViewHandlers handlers) {
    handlers_ = std::move(handlers);
}

void HeadlessWebView::load(const std::string& address) {
    startLoad(address);
}

void HeadlessWebView::stop() {
    if (!loading_) return;
    cancelRequest();
    // Makes a refusal notice still in the queue out of date, since there is no request to cancel
    // for it. The old title and links stay.
    ++loads_;
    loading_ = false;
}

LinkClick HeadlessWebView::clickLink(std::size_t n) {
    if (n >= links_.size()) return LinkClick::NoSuchLink;
    // A copy: the handler may load another page, and its links replace these.
    const std::string target = links_[n];
    if (!platform::isWebAddress(target)) {
        debugLog(who() + refusal(target, "a link") + ": " + addressForLog(target));
        return LinkClick::Refused;
    }
    // Without a handler the link is followed. Followed means that the load has begun, not that it
    // will succeed.
    if (handlers_.onLocationChanging && !handlers_.onLocationChanging(target))
        return LinkClick::Cancelled;
    startLoad(target);
    return LinkClick::Followed;
}

void HeadlessWebView::startLoad(const std::string& address) {
    cancelRequest();
    const std::uint64_t load = ++loads_;
    // An address without a file name leaves the name empty, so a later load may still supply it.
    if (name_.empty()) name_ = fileNameOf(address);
    location_ = address;
    loading_ = true;
    redirects_ = 0;
    // Set once per load and not renewed by redirects. The old title and links remain until show()
    // replaces them.
    deadline_ = std::chrono::steady_clock::now() + owner_.limits_.timeout;
    if (!platform::isWebAddress(address)) {
        const std::string reason = refusal(address, "an address");
        debugLog(who() + reason + ": " + addressForLog(address));
        // Like every load's outcome, after load() has returned.
        owner_.notices_.post([this, alive = alive_, load, reason] {
            // The flag is tested first because loads_ belongs to the view, which may be gone by
            // now. The flag itself is shared and outlives it.
            if (*alive && load == loads_) fail(reason);
        });
        return;
    }
    fetch(address, load);
}

void HeadlessWebView::fetch(const std::string& address, std::uint64_t load) {
    // Each fetch gets only the time that remains: with a limit of 10000 ms, a redirect arriving
    // after 7000 ms leaves 3000. Rounding up keeps a last fraction of a millisecond from becoming
    // 0.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        fail("timed out after " + std::to_string(owner_.limits_.timeout.count()) + " ms");
        return;
    }
    // The callbacks have to come after fetchPage() has returned; otherwise this assignment would
    // put back the id of a request that is already finished.
    request_ = owner_.pages_.fetchPage(address, {left, owner_.limits_.maxPageBytes},
                                       {[this, load](const platform::PageAnswer& answer) {
                                            if (load == loads_) answered(answer);
                                        },
                                        [this, load](const std::string& reason) {
                                            if (load == loads_) fail(reason);
                                        }});
}

void HeadlessWebView::answered(const platform::PageAnswer& answer) {
    // The request is over, so a load started from a handler below must not try to cancel it.
    request_ = 0;
    // A 3xx answer that names no target is treated as an ordinary page.
    if (answer.status / 100 == 3 && !answer.redirectTo.empty()) {
        redirected(answer.redirectTo);
    } else {
        show(answer);
    }
}

void HeadlessWebView::redirected(const std::string& target) {
    // With a limit of 5, the fifth redirect is still followed and the sixth fails.
    if (++redirects_ > owner_.limits_.maxRedirects) {
        fail("more than " + std::to_string(owner_.limits_.maxRedirects) + " redirects");
        return;
    }
    if (!platform::isWebAddress(target)) {
        fail(refusal(target, "a redirect"));
        return;
    }
    // Remembered before the handler runs, to notice whether it changed the load.
    const std::uint64_t load = loads_;
    const bool allowed = !handlers_.onLocationChanging || handlers_.onLocationChanging(target);
    // The handler may have stopped the view or started another load.
    if (load != loads_) return;
    if (!allowed) {
        fail("the redirect to " + addressForLog(target) + " was cancelled");
        return;
    }
    // Moved on only once the redirect is accepted, so a refused or cancelled one leaves the
    // address that sent it.
    location_ = target;
    fetch(target, load);
}

void HeadlessWebView::show(const platform::PageAnswer& answer) {
    const std::string type = mediaType(answer.contentType);
    platform::HtmlPage page;
    if (isHtmlType(type)) {
        // By now location_ holds the final address after any redirects, which is the base for the
        // page's links.
        page = platform::readHtmlPage(answer.body, answer.contentType, location_);
    } else if (!isShownType(type)) {
        fail("a download of " + type + ", not a page");
        return;
    }
    // Plain text and pictures leave the page object as constructed, so the previous page's title
    // and links do not linger.
    title_ = std::move(page.title);
    links_ = std::move(page.links);
    loading_ = false;
    // Comes last, so the handler sees the finished state and may start another load without it
    // being overwritten here.
    if (handlers_.onComplete) handlers_.onComplete();
}

void HeadlessWebView::fail(const std::string& reason) {
    // Cleared before the handler runs: if it starts a new load, clearing afterwards would wipe
    // that load's state. The title and links of the page shown before are kept.
    loading_ = false;
    request_ = 0;
    debugLog(who() + addressForLog(location_) + ": " + reason);
    if (handlers_.onError) handlers_.onError(reason);
}

void HeadlessWebView::cancelRequest() {
    // 0 means no request is under way, so repeated calls do nothing.
    if (request_ == 0) return;
    owner_.pages_.cancel(request_);
    request_ = 0;
}

std::string HeadlessWebView::who() const {
    return "web view " + std::to_string(number_) + ": ";
}

HeadlessWebViews::HeadlessWebViews(platform::NoticeQueue& notices, platform::PageFetcher& pages,
                                   WebViewLimits limits)
    : notices_(notices), pages_(pages), limits_(limits) {}

std::unique_ptr<platform::WebView> HeadlessWebViews::create() {
    // The count only goes up, so a destroyed view's number is not given to a later one.
    return std::make_unique<HeadlessWebView>(*this, created_++);
}

HeadlessWebView* HeadlessWebViews::withNumber(int number) const {
    const auto it = std::find_if(views_.begin(), views_.end(), [number](const HeadlessWebView* v) {
        return v->number() == number;
    });
    // Null for a number not yet given out and for a view that has been destroyed.
    return it != views_.end() ? *it : nullptr;
}

std::vector<HeadlessWebView*> HeadlessWebViews::withName(std::string_view name) const {
    std::vector<HeadlessWebView*> found;
    for (HeadlessWebView* v : views_) {
        // Several views may share a name, and an empty name finds those that have none yet.
        if (v->name() == name) found.push_back(v);
    }
    return found;
}

bool HeadlessWebViews::loading() const {
    // A refused load counts as loading until its notice is delivered. With no views the answer is
    // false.
    return std::any_of(views_.begin(), views_.end(),
                       [](const HeadlessWebView* v) { return v->loading(); });
}

}  // namespace kelvorn::headless

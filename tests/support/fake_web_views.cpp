/*
 * Keeps each fake view's load state and tells the handlers how a load ended, when the test or the
 * code under test calls in. Views join their owner's list on creation and leave it on destruction.
 */
#include "fake_web_views.hpp"

#include <algorithm>

namespace kelvorn::testing {

FakeWebView::~FakeWebView() {
    // The list holds plain pointers, so a dying view must take itself out; the owner has to
    // outlive its views.
    std::erase(owner_.views, this);
}

void FakeWebView::load(const std::string& address) {
    if (throwOnLoad) throw std::runtime_error("the view refuses to load");
    loads_.push_back(address);
    location_ = address;
    title_.clear();
    loading_ = true;
}

void FakeWebView::stop() {
    if (throwOnStop) throw std::runtime_error("the view cannot stop");
    ++stops_;
    // Read before the flag is cleared: a stop with no load on its way reports no error.
    const bool dropped = loading_;
    loading_ = false;
    if (dropped && stopReportsError && handlers_.onError) handlers_.onError("load cancelled");
}

void FakeWebView::finish(const std::string& title) {
    loading_ = false;
    title_ = title;
    if (handlers_.onComplete) handlers_.onComplete();
}

void FakeWebView::fail(const std::string& reason) {
    loading_ = false;
    if (handlers_.onError) handlers_.onError(reason);
}

bool FakeWebView::tap(const std::string& target) {
    // Without a handler the link is followed; no load is recorded either way.
    const bool follows = !handlers_.onLocationChanging || handlers_.onLocationChanging(target);
    if (follows) location_ = target;
    return follows;
}

std::unique_ptr<platform::WebView> FakeWebViews::create() {
    auto view = std::make_unique<FakeWebView>(*this);
    views.push_back(view.get());
    return view;
}

bool FakeBrowser::open(const std::string& address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    (web ? opened : refused).push_back(address);
    return web;
}

}  // namespace kelvorn::testing

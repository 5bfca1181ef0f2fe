/*
 * Turns the web view states into a JSON array, one object per state in the vector's order.
 */
#include "platform/desktop/web_view_json.hpp"

namespace kelvorn::desktop {

namespace {

template <typename R>
nlohmann::json rectJson(const R& r) {
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

}  // namespace

nlohmann::json webViewsJson(const std::vector<WebKitViewState>& views) {
    // Made an array up front, so that no views give [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < views.size(); ++i) {
        const WebKitViewState& v = views[i];
        // The position serves as the view's number; an empty widget rectangle becomes null.
        list.push_back({{"webView", i},
                        {"rect", rectJson(v.rect)},
                        {"attached", v.attached},
                        {"widget", v.widget.empty() ? nlohmann::json() : rectJson(v.widget)},
                        {"address", v.address},
                        {"title", v.title}});
    }
    return list;
}

}  // namespace kelvorn::desktop

/*
 * Turns the headless web views into the JSON that the driver answers with. The list is built from
 * the same function that describes a single view, so both show the same fields.
 */
#include "platform/headless/driver/web_view_json.hpp"

namespace kelvorn::headless {

namespace {

bool overlaps(const platform::ViewRect& r, const Rect& area) {
    // The comparisons are strict, so a view without area or one that only touches an edge does not
    // overlap: x 100 with width 50 misses an area that starts at 150.
    return r.width > 0 && r.height > 0 && r.x < area.right() && r.x + r.width > area.x &&
           r.y < area.bottom() && r.y + r.height > area.y;
}

}  // namespace

nlohmann::json webViewJson(const HeadlessWebView& view, const Rect& visible) {
    const platform::ViewRect r = view.rect();
    return {{"webView", view.number()},
            {"name", view.name()},
            {"rect", {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}},
            {"address", view.location()},
            {"title", view.title()},
            {"attached", view.attached()},
            {"shown", view.attached() && overlaps(r, visible)},
            {"loading", view.loading()},
            {"links", view.links().size()}};
}

nlohmann::json webViewsJson(const HeadlessWebViews& views, const Rect& visible) {
    nlohmann::json list = nlohmann::json::array();
    for (const HeadlessWebView* v : views.views()) list.push_back(webViewJson(*v, visible));
    return list;
}

}  // namespace kelvorn::headless

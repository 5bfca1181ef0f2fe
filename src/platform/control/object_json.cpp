/*
 * Describes display objects as JSON. objectState gives one object in detail, while objectTree
 * gives a shorter record and calls itself for the children. Both add the fields of movie clips and
 * text fields through addKindFields, so those look the same in either answer.
 */
#include "platform/control/object_json.hpp"

#include <cmath>

#include "runtime/container.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/text_field.hpp"

namespace kelvorn::control {

namespace {

// Four decimals are plenty for design units and keep the output readable.
double tidy(double v) {
    // 12.345678 becomes 123457 after scaling and rounding, then 12.3457.
    const double r = std::round(v * 10000.0) / 10000.0;
    // A tiny negative such as -0.00001 rounds to negative zero, which would print as -0.0; it
    // equals 0, so this turns it into plain zero.
    return r == 0 ? 0.0 : r;
}

nlohmann::json rectJson(const Rect& r) {
    return {
        {"x", tidy(r.x)}, {"y", tidy(r.y)}, {"width", tidy(r.width)}, {"height", tidy(r.height)}};
}

nlohmann::json tintJson(const ColorTint& t) {
    // An identity tint becomes JSON null, so the "tint" key is present either way.
    if (t.isIdentity()) return nullptr;
    return {
        {"redMultiplier", tidy(t.redMultiplier)},   {"greenMultiplier", tidy(t.greenMultiplier)},
        {"blueMultiplier", tidy(t.blueMultiplier)}, {"redOffset", tidy(t.redOffset)},
        {"greenOffset", tidy(t.greenOffset)},       {"blueOffset", tidy(t.blueOffset)}};
}

void addKindFields(DisplayObject& object, nlohmann::json& out) {
    // Other kinds lack these keys altogether, so a reader must test for them.
    if (MovieClip* clip = object.asMovieClip()) {
        out["frame"] = clip->currentFrame();
        out["totalFrames"] = clip->totalFrames();
        out["label"] = clip->currentLabel();
        out["playing"] = clip->isPlaying();
        // The "symbol" key is left out for a clip without a symbol or with a nameless one.
        if (clip->symbol() != nullptr && !clip->symbol()->name.empty())
            out["symbol"] = clip->symbol()->name;
    }
    if (const auto* text = dynamic_cast<const TextField*>(&object)) out["text"] = text->text();
}

}  // namespace

nlohmann::json objectState(DisplayObject& object) {
    nlohmann::json out = {{"name", object.name()},
                          {"kind", object.kind()},
                          {"x", tidy(object.x)},
                          {"y", tidy(object.y)},
                          {"scaleX", tidy(object.scaleX)},
                          {"scaleY", tidy(object.scaleY)},
                          {"rotation", tidy(object.rotation)},
                          {"alpha", tidy(object.alpha)},
                          {"visible", object.visible},
                          {"mouseEnabled", object.mouseEnabled},
                          {"tint", tintJson(object.tint)},
                          {"bounds", rectJson(object.stageBounds())}};
    addKindFields(object, out);
    // The count alone tells a container without children (0) from an object that cannot have any
    // (no key).
    if (Container* c = object.asContainer()) out["numChildren"] = c->numChildren();
    return out;
}

nlohmann::json objectTree(DisplayObject& object) {
    nlohmann::json out = {{"name", object.name()},
                          {"kind", object.kind()},
                          {"x", tidy(object.x)},
                          {"y", tidy(object.y)},
                          {"visible", object.visible}};
    addKindFields(object, out);
    if (Container* c = object.asContainer()) {
        // Starting from an explicit array makes an empty container print [] where a default value
        // would print null.
        nlohmann::json children = nlohmann::json::array();
        // The recursion goes as deep as the display tree, and the order is that of children().
        for (const DisplayObjectPtr& child : c->children()) children.push_back(objectTree(*child));
        out["children"] = std::move(children);
    }
    return out;
}

}  // namespace kelvorn::control

#include "runtime/text_field.hpp"

#include <pango/pangocairo.h>

#include <cmath>

#include "runtime/painter.hpp"
#include "runtime/phrase_breaks.hpp"

namespace kelvorn {

namespace {

// Hinting would make the layout depend on the scale; turning it off keeps
// the shape of the text the same at every screen size.
void setFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

// Both widths are in Pango units, so they compare directly. The layout must have a width set: an
// unset one reads as -1, which every line would exceed.
bool overflows(PangoLayout* layout) {
    const int width = pango_layout_get_width(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
        PangoRectangle extents{};
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &extents);
        if (extents.width > width) return true;
    }
    return false;
}

// Lines break only between the phrases a text marks; a phrase too wide
// for the box alone gives way to breaks anywhere rather than spill out.
void breakBetweenPhrases(PangoLayout* layout, const std::vector<ByteRange>& phrases) {
    if (phrases.empty()) return;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const ByteRange& phrase : phrases) {
        // The range counts bytes of the layout's own text, end excluded, so phrases must index the
        // shown string and not the marked source. Breaks stay possible where one range meets the
        // next. The list takes over the attribute, so only the list is released below.
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = static_cast<guint>(phrase.begin);
        keep->end_index = static_cast<guint>(phrase.end);
        pango_attr_list_insert(attributes, keep);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    // The fallback is all or nothing: one phrase too wide for the box lifts the ranges from the
    // whole text, which then wraps by the layout's plain word-or-character rule.
    if (overflows(layout)) pango_layout_set_attributes(layout, nullptr);
}

// A context of their own for every layout cost more than laying out the
// short labels that change as the game runs. The core draws on one thread.
PangoContext* sharedContext() {
    static PangoContext* const context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        setFontOptions(made);
        // Text is drawn on image surfaces alone, and takes their font options
        // (glyphs on whole pixels among them) from one of them here, once.
        cairo_surface_t* probe = Raster::newSurface(1, 1);
        cairo_t* cr = cairo_create(probe);
        pango_cairo_update_context(cr, made);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
        return made;
    }();
    return context;
}

PangoLayout* makeLayout(const TextStyle& style, const PhraseText& text, double scale) {
    PangoLayout* layout = pango_layout_new(sharedContext());
    PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
    pango_font_description_set_absolute_size(font, style.size * scale * PANGO_SCALE);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (style.width > 0) {
        pango_layout_set_width(layout, static_cast<int>(style.width * scale * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, style.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                       : style.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
    pango_layout_set_spacing(layout, static_cast<int>(style.lineSpacing * scale * PANGO_SCALE));
    pango_layout_set_text(layout, text.shown.c_str(), static_cast<int>(text.shown.size()));
    if (style.width > 0) breakBetweenPhrases(layout, text.phrases);
    return layout;
}

}  // namespace

TextField::TextField(TextStyle style, std::string text)
    : style_(std::move(style)), text_(std::move(text)) {}

void TextField::invalidate() {
    boundsKnown_ = false;
    raster_.reset();
}

void TextField::setText(std::string text) {
    // An unchanged text keeps the raster, so a caller may set the same string every frame without
    // a new layout.
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void TextField::setStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    invalidate();
}

void TextField::setColor(unsigned rgb) {
    // Works on a copy so that setStyle can compare it with the current style and drop the caches
    // only on a real change.
    TextStyle s = style_;
    s.color = rgb;
    setStyle(s);
}

void TextField::setSize(double size) {
    TextStyle s = style_;
    s.size = size;
    setStyle(s);
}

void TextField::setAlign(TextAlign align) {
    TextStyle s = style_;
    s.align = align;
    setStyle(s);
}

std::unique_ptr<Raster> TextField::layoutAt(double scale, Rect* logical, bool draw) const {
    PangoLayout* layout = makeLayout(style_, phraseText(text_), scale);
    PangoRectangle ink{}, extents{};
    pango_layout_get_pixel_extents(layout, &ink, &extents);
    const double boxWidth = style_.width > 0 ? style_.width * scale : extents.width;
    *logical = {0, 0, boxWidth / scale, extents.height / scale};
    if (!draw) {
        g_object_unref(layout);
        return nullptr;
    }
    // The surface covers the ink alone, with a pixel to spare for
    // antialiasing: a box wider than its words (a centred caption) would
    // otherwise be blended, and repainted when it changes, in full.
    const bool inked = ink.width > 0 && ink.height > 0;
    const double left = inked ? std::floor(static_cast<double>(ink.x)) - 1 : 0;
    const double top = inked ? std::floor(static_cast<double>(ink.y)) - 1 : 0;
    const double right = inked ? std::ceil(static_cast<double>(ink.x + ink.width)) + 1 : 1;
    const double bottom = inked ? std::ceil(static_cast<double>(ink.y + ink.height)) + 1 : 1;
    cairo_surface_t* surface =
        Raster::newSurface(static_cast<int>(right - left), static_cast<int>(bottom - top));
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -left, -top);
    cairo_set_source_rgb(cr, ((style_.color >> 16) & 0xff) / 255.0,
                         ((style_.color >> 8) & 0xff) / 255.0, (style_.color & 0xff) / 255.0);
    // Not updated to this surface: that would change the shared context, and
    // a shift by whole pixels changes nothing in how the text is laid out.
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    g_object_unref(layout);
    return std::make_unique<Raster>(surface, Point{left / scale, top / scale}, scale);
}

std::vector<std::string> TextField::lines() const {
    const PhraseText marked = phraseText(text_);
    PangoLayout* layout = makeLayout(style_, marked, 1.0);
    // Each line runs to where the next begins, so it keeps the mark it broke after.
    std::vector<std::size_t> starts;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next)
        starts.push_back(
            static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index));
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t begin = marked.source[starts[i]];
        std::size_t end = i + 1 < starts.size() ? marked.source[starts[i + 1]] : text_.size();
        // A paragraph's end is no part of its last line.
        if (end > begin && text_[end - 1] == '\n') --end;
        shown.push_back(text_.substr(begin, end - begin));
    }
    g_object_unref(layout);
    return shown;
}

Rect TextField::contentBounds() const {
    if (!boundsKnown_) {
        Rect logical;
        layoutAt(1.0, &logical, false);
        bounds_ = logical;
        boundsKnown_ = true;
    }
    return bounds_;
}

void TextField::paintContent(Painter& painter, const Matrix& toScreen, double alpha,
                             const ColorTint& tint) const {
    // The cheap tests come first, since contentBounds may have to lay the text out.
    if (text_.empty() || alpha <= 0 || !painter.onScreen(contentBounds(), toScreen)) return;
    const double scale = painter.rasterScale();
    // Only a change of scale redraws here; position, alpha and tint are applied to the kept
    // raster. The box measured at this scale is discarded, so bounds_ stays the one from scale 1.
    if (!raster_ || std::abs(raster_->scale() - scale) > 1e-6) {
        Rect logical;
        raster_ = layoutAt(scale, &logical, true);
    }
    painter.drawRaster(raster_->tinted(tint), toScreen, alpha);
}

}  // namespace kelvorn

/*
 * Draws a simulation's results as a PNG chart with two curves of percentages over the number of
 * draws. writeCompletionPlot takes the range and the mean from bookFigures and lends its cairo
 * context to a Plot, which turns draws and percentages into pixels and paints them. The order of
 * the calls matters, since later painting covers earlier: background, grid, curves, mean mark,
 * legend. Cairo keeps a drawing error in the context, so one check after the last call and before
 * writing the file is enough.
 */
#include "completion_plot.hpp"

#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

#include "odds_report.hpp"

namespace kelvorn::odds {

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 600;
// The margins leave a plot area of 850 by 450 pixels. The bottom one is the widest, as it holds
// two rows of tick labels and the axis title.
constexpr double kLeft = 80;
constexpr double kRight = 30;
constexpr double kTop = 60;
constexpr double kBottom = 90;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk = {0.15, 0.15, 0.15};
constexpr Rgb kGrid = {0.86, 0.86, 0.86};
constexpr Rgb kMeanLine = {0.12, 0.38, 0.70};
constexpr Rgb kDoneLine = {0.85, 0.45, 0.10};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// 1, 2 or 5 times a power of ten, giving about `ticks` steps over `span`.
double niceStep(double span, int ticks) {
    // For a span of 1000 and 8 ticks, raw is 125 and power 100; 100 is too small, so the step is
    // 200. Rounding up keeps the number of steps at `ticks` or below. The span must be above zero
    // for the logarithm.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) return m * power;
    }
    // Reached when raw lies above 5 powers: 700 gives 1000.
    return 10 * power;
}

class Plot {
  public:
    Plot(cairo_t* cr, double xMax) : cr_(cr), xMax_(xMax) {}

    double x(double draws) const { return kLeft + draws / xMax_ * (kWidth - kLeft - kRight); }
    // Cairo's y grows downwards, so 100 % lies at 60 and 0 % at 510.
    double y(double percent) const {
        return kTop + (100 - percent) / 100 * (kHeight - kTop - kBottom);
    }

    // `alignX` is the share of the text's width that lies left of `atX`: 0 starts the text there,
    // 0.5 centres it and 1 ends it there. `atY` is the middle of its height.
    void text(const std::string& s, double atX, double atY, double alignX, int size) const {
        PangoLayout* layout = pango_cairo_create_layout(cr_);
        const auto font = fmt::format("Sans {}", size);
        PangoFontDescription* description = pango_font_description_from_string(font.c_str());
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, s.c_str(), -1);
        int w = 0;
        int h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_move_to(cr_, atX - alignX * w, atY - h / 2.0);
        pango_cairo_show_layout(cr_, layout);
        g_object_unref(layout);
    }

    void colour(Rgb c) const { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

    void axes() const {
        cairo_set_line_width(cr_, 1);
        for (int p = 0; p <= 100; p += 10) {
            colour(kGrid);
            cairo_move_to(cr_, kLeft, y(p));
            cairo_line_to(cr_, kWidth - kRight, y(p));
            cairo_stroke(cr_);
            colour(kInk);
            text(fmt::format("{} %", p), kLeft - 8, y(p), 1, 10);
        }
        const double step = niceStep(xMax_, 8);
        // The small allowance keeps the last grid line when the added steps round to just above
        // xMax_.
        for (double d = 0; d <= xMax_ + step / 1000; d += step) {
            colour(kGrid);
            cairo_move_to(cr_, x(d), kTop);
            cairo_line_to(cr_, x(d), y(0));
            cairo_stroke(cr_);
            colour(kInk);
            text(fmt::format("{:.0f}", d), x(d), y(0) + 14, 0.5, 10);
            text(fmt::format("{:g} kg", d * kFlourPerDraw / 1000), x(d), y(0) + 30, 0.5, 9);
        }
        text("draws (each 200 g of flour)", (kLeft + kWidth - kRight) / 2, kHeight - 22, 0.5, 11);
    }

    template <typename Percent>
    void curve(Rgb c, Percent percent) const {
        colour(c);
        cairo_set_line_width(cr_, 2.5);
        // One point for each pixel column, 850 in all, however many draws the axis covers.
        const int columns = static_cast<int>(x(xMax_) - x(0));
        for (int col = 0; col <= columns; ++col) {
            // `percent` takes whole draws, so d is rounded down and x(d) uses the rounded value
            // too. On a short axis neighbouring columns then share a point: with xMax_ at 10,
            // columns 0 to 84 all give draw 0.
            const double d = std::floor(xMax_ * col / columns);
            const double py = y(percent(static_cast<std::uint64_t>(d)));
            if (col == 0) {
                cairo_move_to(cr_, x(d), py);
            } else {
                cairo_line_to(cr_, x(d), py);
            }
        }
        cairo_stroke(cr_);
    }

    void meanMark(double meanDraws) const {
        colour(kInk);
        cairo_set_line_width(cr_, 1);
        const double dash[] = {5, 4};
        cairo_set_dash(cr_, dash, 2, 0);
        cairo_move_to(cr_, x(meanDraws), kTop);
        cairo_line_to(cr_, x(meanDraws), y(0));
        cairo_stroke(cr_);
        // The dash pattern stays in the context until it is reset, and would break up any line
        // stroked later.
        cairo_set_dash(cr_, nullptr, 0, 0);
        text(fmt::format("mean {:.0f} draws, {:.1f} kg", meanDraws,
                         meanDraws * kFlourPerDraw / 1000),
             x(meanDraws) + 6, y(4), 0, 10);
    }

    void legend() const {
        const struct {
            Rgb c;
            const char* label;
        } entries[] = {{kMeanLine, "mean completion of the book"}, {kDoneLine, "books completed"}};
        // Bottom right, where both curves have long since risen.
        const double atX = kWidth - kRight - 240;
        // Entries go down from 24 %, which is pixel 402, in steps of 20.
        double atY = y(24);
        for (const auto& e : entries) {
            colour(e.c);
            cairo_rectangle(cr_, atX, atY - 2, 22, 4);
            cairo_fill(cr_);
            colour(kInk);
            text(e.label, atX + 30, atY, 0, 10);
            atY += 20;
        }
    }

  private:
    // Borrowed: the caller keeps the context alive for as long as the Plot is used.
    cairo_t* cr_;
    // Must be above zero, since x() divides by it; writeCompletionPlot passes at least 10.
    double xMax_;
};

}  // namespace

// Returns nothing once the file is written, otherwise the reason as text.
std::optional<std::string> writeCompletionPlot(const Simulation& s, const std::string& caption,
                                               const std::filesystem::path& file) {
    if (s.books == 0) return "no book was completed, so there is nothing to plot";
    const auto figures = bookFigures(s);
    // The longest books would squeeze the rest into the left edge.
    const double xMax = std::max<double>(10, static_cast<double>(figures.p99Draws));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight),
                    &cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    const Plot plot(cr.get(), xMax);
    plot.colour(kInk);
    plot.text(caption, kWidth / 2.0, 28, 0.5, 12);
    plot.axes();
    // Drawn first, so the mean line lies on top where the two curves meet.
    plot.curve(kDoneLine, [&](std::uint64_t d) { return completedShare(s, d); });
    plot.curve(kMeanLine, [&](std::uint64_t d) { return meanCompletion(s, d); });
    plot.meanMark(figures.meanDraws);
    plot.legend();
    if (const auto status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS) {
        return cairo_status_to_string(status);
    }
    const auto written = cairo_surface_write_to_png(surface.get(), file.c_str());
    if (written != CAIRO_STATUS_SUCCESS) {
        return fmt::format("cannot write {}: {}", file.string(), cairo_status_to_string(written));
    }
    return std::nullopt;
}

}  // namespace kelvorn::odds

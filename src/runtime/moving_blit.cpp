#include "runtime/moving_blit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvorn {

namespace {

// Fraction bits of the source coordinates: far finer than a pixel over any
// screen, and small enough that a row's sums stay well inside 64 bits.
constexpr int kFractionBits = 24;
constexpr int kBlock = 32;
// A picture smaller than this mostly stays in a core's own cache between
// blocks, and asking for its lines again only costs instructions.
constexpr std::size_t kPrefetchFromBytes = std::size_t{1} << 20;
// Neighbouring screen rows read nearly the same picture rows, and a cache line
// holds 16 pixels, so every second row and every 12th pixel asks for each line.
constexpr int kPrefetchRowStep = 2;
constexpr int kPrefetchPixelStep = 12;

std::int64_t fixedPoint(double value) {
    return std::llround(value * static_cast<double>(std::int64_t{1} << kFractionBits));
}

// x * a / 255, rounded as pixman rounds, on the four bytes of a pixel at once.
std::uint32_t scaled(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied `source` over an opaque `under`.
std::uint32_t over(std::uint32_t source, std::uint32_t under) {
    const std::uint32_t a = source >> 24;
    if (a == 0xff) return source;
    return source + scaled(under | 0xff000000u, 0xff - a);
}

// The steps k in [first, last) of a walk start + step * k that stay within [0, limit).
struct Steps {
    int first;
    int last;

    void within(std::int64_t start, std::int64_t step, std::int64_t limit) {
        if (step == 0) {
            if (start < 0 || start >= limit) last = first;
            return;
        }
        // start + step * k >= 0 and start + step * k <= limit - 1
        const std::int64_t lowBound =
            step > 0 ? ceilDiv(-start, step) : ceilDiv(limit - 1 - start, step);
        const std::int64_t highBound =
            step > 0 ? floorDiv(limit - 1 - start, step) : floorDiv(-start, step);
        first = static_cast<int>(std::max<std::int64_t>(first, lowBound));
        last = static_cast<int>(std::min<std::int64_t>(last, highBound + 1));
        if (last < first) last = first;
    }
    static std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
        const std::int64_t q = n / d;
        return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
    }
    static std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return -floorDiv(-n, d); }
};

}  // namespace

void blitMoving(cairo_surface_t* screen, const DrawItem& item, const Rect& area) {
    cairo_surface_t* picture = item.surface.get();
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int screenStride = cairo_image_surface_get_stride(screen);
    unsigned char* screenPixels = cairo_image_surface_get_data(screen);
    const auto alpha =
        static_cast<std::uint32_t>(std::clamp(std::lround(item.alpha * 255), 0L, 255L));

    const Rect box =
        area.intersected(item.screenRect)
            .intersected({0, 0, static_cast<double>(cairo_image_surface_get_width(screen)),
                          static_cast<double>(cairo_image_surface_get_height(screen))});
    if (box.empty()) return;
    const int x0 = static_cast<int>(std::floor(box.x)),
              x1 = static_cast<int>(std::ceil(box.right()));
    const int y0 = static_cast<int>(std::floor(box.y));
    const int y1 = static_cast<int>(std::ceil(box.bottom()));

    // The source point of screen pixel (x, y) is inv applied to its centre;
    // in halves, u = a(2x+1) + c(2y+1) + 2tx, likewise v.
    const Matrix inv = item.toScreen.inverted();
    const std::int64_t a = fixedPoint(inv.a), b = fixedPoint(inv.b);
    const std::int64_t c = fixedPoint(inv.c), d = fixedPoint(inv.d);
    const std::int64_t tx = fixedPoint(2 * inv.tx), ty = fixedPoint(2 * inv.ty);
    constexpr int kShift = kFractionBits + 1;
    const std::int64_t limitU = static_cast<std::int64_t>(width) << kShift;
    const std::int64_t limitV = static_cast<std::int64_t>(height) << kShift;

    cairo_surface_flush(screen);
    const auto* source = reinterpret_cast<const std::uint32_t*>(pixels);
    const std::size_t sourceStride = static_cast<std::size_t>(stride) / 4;
    const bool prefetch = static_cast<std::size_t>(stride) * height >= kPrefetchFromBytes;
    // Square blocks of the screen read a compact patch of the picture,
    // where whole rows, turned, would read one pixel from each of its rows.
    for (int by = y0; by < y1; by += kBlock) {
        const int rows = std::min(kBlock, y1 - by);
        // Per row: where it starts in the picture and which of its pixels
        // fall inside it (found once, as the divisions cost more than pixels).
        std::int64_t startU[kBlock], startV[kBlock];
        Steps inside[kBlock];
        for (int r = 0; r < rows; ++r) {
            const int y = by + r;
            startU[r] = a * (2 * x0 + 1) + c * (2 * y + 1) + tx;
            startV[r] = b * (2 * x0 + 1) + d * (2 * y + 1) + ty;
            inside[r] = {0, x1 - x0};
            inside[r].within(startU[r], 2 * a, limitU);
            inside[r].within(startV[r], 2 * b, limitV);
        }
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int blockFirst = bx - x0, blockLast = std::min(bx + kBlock, x1) - x0;
            // A turned picture is read along a slant the hardware prefetcher
            // does not follow, and it is rarely in cache (one frame touches it
            // once), so the next block's patch is asked for while this one blends.
            if (prefetch && blockLast < x1 - x0) {
                const int nextLast = std::min(blockLast + kBlock, x1 - x0);
                for (int r = 0; r < rows; r += kPrefetchRowStep) {
                    const int first = std::max(blockLast, inside[r].first);
                    const int last = std::min(nextLast, inside[r].last);
                    for (int k = first; k < last; k += kPrefetchPixelStep) {
                        const std::int64_t u = startU[r] + 2 * a * k, v = startV[r] + 2 * b * k;
                        __builtin_prefetch(source +
                                           static_cast<std::size_t>(v >> kShift) * sourceStride +
                                           static_cast<std::size_t>(u >> kShift));
                    }
                }
            }
            for (int r = 0; r < rows; ++r) {
                const int first = std::max(blockFirst, inside[r].first);
                const int last = std::min(blockLast, inside[r].last);
                if (first >= last) continue;
                auto* row =
                    reinterpret_cast<std::uint32_t*>(screenPixels + (by + r) * screenStride) + x0;
                std::int64_t u = startU[r] + 2 * a * first, v = startV[r] + 2 * b * first;
                for (int k = first; k < last; ++k, u += 2 * a, v += 2 * b) {
                    std::uint32_t p = source[static_cast<std::size_t>(v >> kShift) * sourceStride +
                                             static_cast<std::size_t>(u >> kShift)];
                    if (alpha < 0xff) p = scaled(p, alpha);
                    if (p >= 0xff000000u) {
                        row[k] = p;
                    } else if (p != 0) {
                        row[k] = over(p, row[k]);
                    }
                }
            }
        }
    }
    cairo_surface_mark_dirty_rectangle(screen, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace kelvorn

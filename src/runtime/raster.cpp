/*
 * Wraps one cairo image surface and answers questions about its pixels: size, area covered, alpha
 * at a point, full opacity and tinted versions. Local points become pixels by way of origin, scale
 * and offset. Tinted versions are made on demand and owned by the raster they came from, so they
 * die with it. The opacity answer and the tints are kept after first use, so the pixels must be
 * final before either is asked for.
 */
#include "runtime/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvorn {

namespace {
std::uint64_t nextRasterId = 1;
}

Raster::Raster(cairo_surface_t* surface, Point origin, double scale, PixelOffset offset)
    : surface_(surface), id_(nextRasterId++), origin_(origin), scale_(scale), offset_(offset) {}

Raster::~Raster() {
    cairo_surface_destroy(surface_);
}

int Raster::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Raster::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

std::size_t Raster::bytes() const {
    // The stride is used instead of width times four because cairo may pad rows.
    std::size_t total = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                        static_cast<std::size_t>(pixelHeight());
    for (const auto& [tint, raster] : tints_) total += raster->bytes();
    return total;
}

Rect Raster::localRect() const {
    // The offset is in pixels, so it is divided by the scale first: origin 10, offset 4 and scale
    // 2 put the left edge at 12.
    return {origin_.x + offset_.x / scale_, origin_.y + offset_.y / scale_, pixelWidth() / scale_,
            pixelHeight() / scale_};
}

int Raster::alphaAt(Point local) const {
    // floor() sends a point just left of the grid to -1, where a plain cast would give 0 and hit
    // the first column. Subtracting the offset turns a column of the whole grid into a column of
    // this surface.
    const int px = static_cast<int>(std::floor((local.x - origin_.x) * scale_)) - offset_.x;
    const int py = static_cast<int>(std::floor((local.y - origin_.y) * scale_)) - offset_.y;
    if (px < 0 || py < 0 || px >= pixelWidth() || py >= pixelHeight()) return 0;
    // Drawing that cairo still holds back must reach memory before the bytes are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel = 0;
    std::copy_n(data + py * stride + px * 4, 4, reinterpret_cast<unsigned char*>(&pixel));
    // An ARGB32 pixel is a 32-bit word in native byte order, so alpha is the top eight bits on any
    // machine.
    return static_cast<int>(pixel >> 24);
}

bool Raster::opaque() const {
    if (opacity_ == Opacity::Unknown) {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        bool all = true;
        for (int y = 0; y < pixelHeight() && all; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            all = std::all_of(row, row + pixelWidth(),
                              [](std::uint32_t pixel) { return pixel >= 0xff000000u; });
        }
        opacity_ = all ? Opacity::Opaque : Opacity::Translucent;
    }
    return opacity_ == Opacity::Opaque;
}

cairo_surface_t* Raster::newSurface(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

namespace {

// Pixels are premultiplied, so an offset is scaled by the pixel's alpha.
std::uint32_t tintPixel(std::uint32_t p, const ColorTint& t) {
    const double a = static_cast<double>(p >> 24);
    if (a == 0) return 0;
    // With alpha 128, value 64, multiplier 1 and offset 100, the sum 64 + 100 * 128 / 255 rounds
    // to 114. The clamp stops at alpha because a premultiplied channel may not exceed it.
    const auto channel = [a](double value, double mul, double off) {
        const double v = value * mul + off * a / 255.0;
        return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(a)));
    };
    const std::uint32_t r = channel((p >> 16) & 0xff, t.redMultiplier, t.redOffset);
    const std::uint32_t g = channel((p >> 8) & 0xff, t.greenMultiplier, t.greenOffset);
    const std::uint32_t b = channel(p & 0xff, t.blueMultiplier, t.blueOffset);
    return (p & 0xff000000u) | (r << 16) | (g << 8) | b;
}

}  // namespace

const Raster& Raster::tinted(const ColorTint& tint) const {
    if (tint.isIdentity()) return *this;
    for (const auto& [key, raster] : tints_) {
        if (key == tint) return *raster;
    }
    const int w = pixelWidth(), h = pixelHeight();
    cairo_surface_t* out = newSurface(w, h);
    cairo_surface_flush(surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(out);
    const int srcStride = cairo_image_surface_get_stride(surface_);
    const int dstStride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
        auto* to = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) to[x] = tintPixel(in[x], tint);
    }
    // The pixels were written without cairo's knowledge, so it must be told before it draws from
    // them.
    cairo_surface_mark_dirty(out);
    auto made = std::make_unique<Raster>(out, origin_, scale_, offset_);
    // Animated tints would otherwise grow the cache without end.
    if (tints_.size() < kTintCacheSize) {
        tints_.emplace_back(tint, std::move(made));
        return *tints_.back().second;
    }
    // Slots are replaced in turn: the fifth tint takes slot 0, the sixth slot 1. The old copy is
    // destroyed here, which ends any reference handed out for it.
    auto& slot = tints_[nextTintSlot_];
    nextTintSlot_ = (nextTintSlot_ + 1) % kTintCacheSize;
    slot = {tint, std::move(made)};
    return *slot.second;
}

}  // namespace kelvorn

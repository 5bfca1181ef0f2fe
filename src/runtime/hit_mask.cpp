/*
 * Packs a raster's alpha into one bit per pixel, rows end to end without padding, so later lookups
 * need only the mask and not the raster.
 */
#include "runtime/hit_mask.hpp"

#include <cmath>

namespace kelvorn {

HitMask::HitMask(const Raster& raster)
    : area_(raster.localRect()),
      scale_(raster.scale()),
      width_(raster.pixelWidth()),
      height_(raster.pixelHeight()),
      bits_((static_cast<std::size_t>(width_) * height_ + 63) / 64) {
    cairo_surface_t* surface = raster.surface();
    // Cairo must finish pending drawing before its pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            if ((row[x] >> 24) == 0) continue;
            // With a width of 10, pixel (5, 7) is bit 75: word 1, bit 11.
            const std::size_t bit = static_cast<std::size_t>(y) * width_ + x;
            bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
}

bool HitMask::covers(Point local) const {
    // A bare cast would round -0.5 up to pixel 0 and hit just outside the edge.
    const int px = static_cast<int>(std::floor((local.x - area_.x) * scale_));
    const int py = static_cast<int>(std::floor((local.y - area_.y) * scale_));
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return false;
    const std::size_t bit = static_cast<std::size_t>(py) * width_ + px;
    return ((bits_[bit / 64] >> (bit % 64)) & 1) != 0;
}

}  // namespace kelvorn

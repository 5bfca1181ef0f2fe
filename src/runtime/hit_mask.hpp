// Which pixels of a raster are not clear, one bit each: what a shape hit test
// asks of a picture, in a thirty-second of the raster's memory.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/geometry.hpp"
#include "runtime/raster.hpp"

namespace kelvorn {

class HitMask {
  public:
    explicit HitMask(const Raster& raster);

    // Whether the pixel under a local point has any alpha; false outside.
    bool covers(Point local) const;
    std::size_t bytes() const { return bits_.size() * sizeof(std::uint64_t); }

  private:
    Rect area_;
    double scale_;
    int width_;
    int height_;
    std::vector<std::uint64_t> bits_;
};

}  // namespace kelvorn

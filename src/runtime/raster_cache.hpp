// The budget of the art's rasters. Every raster of every piece of art counts
// against it, tinted copies included; while the total is past the budget,
// the rasters drawn least recently are dropped until it fits again. Rasters
// drawn in the last two seconds are never dropped: an animation's frames
// come round again soon, and drawing them anew each time would cost far
// more than the memory. A scene that needs more than the budget keeps what
// it needs, and the rasters of the scene before go once they are that old.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvorn {

class ArtAsset;

class RasterCache {
  public:
    // At least this much, however small the screen.
    static constexpr std::size_t kMinimumBudget = 16u << 20;
    // The budget in screens' worth of pixels: room for a scene's pictures,
    // which are drawn at the screen's scale, and for what it brings in.
    static constexpr double kScreensOfPixels = 3.0;
    // Frames a raster stays after it was last drawn, whatever the budget.
    static constexpr std::uint64_t kKeepFrames = 48;

    RasterCache() = default;
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    std::size_t budget() const { return budget_; }
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    // Sizes the budget for a screen, unless a larger screen has sized it.
    void fitScreen(int width, int height);
    std::size_t bytes() const { return bytes_; }
    std::size_t rasterCount() const;
    // The latest frame anything was drawn in; hit tests count as drawn then.
    std::uint64_t frame() const { return frame_; }
    // One line for the debug log: the rasters kept, their size and the budget.
    std::string summary() const;

  private:
    friend class ArtAsset;
    void add(const ArtAsset& asset);
    void remove(const ArtAsset& asset);
    void noteUse(std::uint64_t frame);
    // Counts `bytes` more (or fewer) and drops what the budget asks for.
    void grow(std::ptrdiff_t bytes);
    void trim();

    std::vector<const ArtAsset*> assets_;
    std::size_t budget_ = kMinimumBudget;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextTrim_ = 0;
};

}  // namespace kelvorn

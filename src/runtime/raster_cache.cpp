/*
 * Keeps a running byte total for the rasters of all registered art and drops the stalest ones when
 * it passes the budget. The rasters stay inside their ArtAsset; this class holds pointers to the
 * assets and reaches into their lists. Assets report size changes through grow(), which decides
 * when trim() runs, and noteUse() supplies the frame that ages are measured against.
 */
#include "runtime/raster_cache.hpp"

#include <algorithm>
#include <cstdio>

#include "runtime/art.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn {

namespace {

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

}  // namespace

void RasterCache::fitScreen(int width, int height) {
    const auto screen = static_cast<double>(width) * height * 4;
    // A 1080 x 1920 screen asks for 24,883,200 bytes and raises the starting budget; 640 x 960
    // asks for 7,372,800 and leaves it at 16 MB.
    budget_ = std::max(budget_, static_cast<std::size_t>(kScreensOfPixels * screen));
}

std::size_t RasterCache::rasterCount() const {
    std::size_t count = 0;
    for (const ArtAsset* asset : assets_) count += asset->rasters_.size();
    return count;
}

std::string RasterCache::summary() const {
    return "art rasters: " + megabytes(bytes_) + " in " + std::to_string(rasterCount()) + " of a " +
           megabytes(budget_) + " budget";
}

void RasterCache::add(const ArtAsset& asset) {
    assets_.push_back(&asset);
}

void RasterCache::remove(const ArtAsset& asset) {
    // The asset must be registered and still hold its rasters, at the sizes grow() was told of, or
    // the total drifts.
    for (const auto& kept : asset.rasters_) bytes_ -= kept.raster->bytes();
    assets_.erase(std::find(assets_.begin(), assets_.end(), &asset));
}

void RasterCache::noteUse(std::uint64_t frame) {
    frame_ = std::max(frame_, frame);
}

void RasterCache::grow(std::ptrdiff_t bytes) {
    // A raster added before this call needs its `lastUse` set already, or trim() may take it for
    // an old one and drop it.
    bytes_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(bytes_) + bytes);
    // Over the budget with nothing new, rasters age past the keeping time;
    // looking for them once a second is enough.
    if (bytes_ > budget_ && (bytes > 0 || frame_ >= nextTrim_)) trim();
}

void RasterCache::trim() {
    nextTrim_ = frame_ + kKeepFrames / 2;
    std::size_t dropped = 0, droppedBytes = 0;
    while (bytes_ > budget_) {
        const ArtAsset* owner = nullptr;
        std::size_t index = 0;
        // Only what has not been drawn for the keeping time.
        std::uint64_t oldest = frame_ > kKeepFrames ? frame_ - kKeepFrames : 0;
        for (const ArtAsset* asset : assets_) {
            for (std::size_t i = 0; i < asset->rasters_.size(); ++i) {
                // At frame 100 the limit is 52, so a raster last drawn in 51 may go and one from
                // 52 stays. Each match lowers the limit, which leaves the stalest raster at the
                // end of the scan.
                if (asset->rasters_[i].lastUse >= oldest) continue;
                owner = asset;
                index = i;
                oldest = asset->rasters_[i].lastUse;
            }
        }
        if (owner == nullptr) break;  // everything left is on the screen now
        // The size is read first because erasing destroys the raster.
        const std::size_t size = owner->rasters_[index].raster->bytes();
        owner->rasters_.erase(owner->rasters_.begin() + static_cast<std::ptrdiff_t>(index));
        bytes_ -= size;
        droppedBytes += size;
        ++dropped;
    }
    if (dropped > 0) {
        debugLog(summary() + " after dropping " + std::to_string(dropped) + " (" +
                 megabytes(droppedBytes) + ") drawn longest ago");
    }
}

}  // namespace kelvorn

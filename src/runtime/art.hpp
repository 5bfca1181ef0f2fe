// SVG art: documents loaded once, drawn once per display scale into cached
// rasters within the budget of a RasterCache, and the display object that
// shows one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/display_object.hpp"
#include "runtime/hit_mask.hpp"
#include "runtime/ink_index.hpp"
#include "runtime/raster.hpp"
#include "runtime/raster_cache.hpp"

typedef struct _RsvgHandle RsvgHandle;

namespace kelvorn {

class ArtError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SvgDocument;
class ParsedDocuments;

// One drawable piece of art: a whole SVG document or one element of it (by id).
class ArtAsset {
  public:
    ArtAsset(std::shared_ptr<SvgDocument> document, std::string id,
             std::shared_ptr<RasterCache> cache);
    ~ArtAsset();
    ArtAsset(const ArtAsset&) = delete;
    ArtAsset& operator=(const ArtAsset&) = delete;

    // The drawn extent in local (SVG user) units, measured on first use.
    Rect bounds() const;
    // The art drawn at `scale` pixels per unit in `tint`, for a frame the
    // painter collects with the art at `toScreen`; made on first use. Art
    // larger than the screen keeps only the piece the screen shows; art whose
    // raster would still be too large for one is drawn at a lower scale.
    const Raster& rasterFor(const Painter& painter, const Matrix& toScreen, double scale,
                            const ColorTint& tint) const;
    // Whether the art covers the local point (drawn at 1 pixel per unit, or
    // fewer for art too large for one raster).
    bool covers(Point local) const;
    const std::string& name() const { return name_; }

    // Art may reach this far from its origin, in units, as clip coordinates may.
    static constexpr double kMaxExtent = 1e6;

  private:
    friend class RasterCache;
    struct Kept {
        double asked = 0;  // the scale asked for, which a raster too large is drawn below
        std::unique_ptr<Raster> raster;
        std::uint64_t lastUse = 0;
    };
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool holds(const PixelRect& o) const {
            return o.x >= x && o.y >= y && o.x + o.width <= x + width &&
                   o.y + o.height <= y + height;
        }
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };
    // The art's whole pixel grid at a scale: its top-left corner and size.
    Point gridOrigin(double scale) const;
    PixelRect wholeGrid(double scale) const;
    PixelRect pieceShown(const Painter& painter, const Matrix& toScreen, double scale) const;
    // The scale a raster asked for at `scale` is drawn at: lower for art too
    // large for one (whole, without a painter).
    double drawnScale(const Painter* painter, const Matrix& toScreen, double scale) const;
    std::unique_ptr<Raster> render(double scale, const PixelRect& piece) const;

    std::shared_ptr<SvgDocument> document_;
    std::string id_;
    std::string name_;
    mutable bool measured_ = false;
    mutable Rect bounds_;
    std::shared_ptr<RasterCache> cache_;
    mutable std::vector<Kept> rasters_;
    mutable std::unique_ptr<HitMask> hitMask_;
};

// Finds art by path below a root directory ("path/file.svg" or "path/file.svg#id").
// Art is read from files below the root only, of at most kMaxFileBytes, and
// reads nothing else: references in a document to other files or addresses
// are not followed.
class ArtLibrary {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    // `inkIndex` names the index of extents measured ahead of time
    // (InkIndex); art it does not know, or knew with other text, is measured
    // by librsvg when first used.
    explicit ArtLibrary(std::string root, const std::string& inkIndex = {});
    // Throws ArtError naming the file when it is missing, outside the root,
    // not a file, too large, holds what the screening refuses, has a
    // duplicate element id or lacks the id asked for. librsvg parses the
    // file when its art is first measured or drawn; art it cannot parse,
    // or that is drawn beyond ArtAsset::kMaxExtent, is reported in the debug
    // log and shows nothing.
    std::shared_ptr<const ArtAsset> get(const std::string& reference);
    const std::string& root() const { return root_; }
    RasterCache& cache() { return *cache_; }

  private:
    std::string root_;
    std::shared_ptr<RasterCache> cache_;
    std::shared_ptr<ParsedDocuments> parsed_;
    std::map<std::string, std::shared_ptr<SvgDocument>> documents_;
    std::map<std::string, std::shared_ptr<const ArtAsset>> assets_;
    InkIndex inkIndex_;
};

// The ink extents of the SVG file at `path` and of each element of it with an
// id, as ArtAsset::bounds() measures them with librsvg (what draws nothing
// measurable is left out), and the hash of the text measured. Throws ArtError
// when the file cannot be read or the screening refuses it.
struct MeasuredArt {
    std::uint64_t textHash = 0;
    InkIndex::Extents extents;
};
MeasuredArt measureInk(const std::string& path);

class ArtObject : public DisplayObject {
  public:
    explicit ArtObject(std::shared_ptr<const ArtAsset> art) : art_(std::move(art)) {}
    const char* kind() const override { return "art"; }
    const ArtAsset& art() const { return *art_; }

    Rect contentBounds() const override { return art_->bounds(); }
    bool contentHits(Point local) const override { return art_->covers(local); }
    void paintContent(Painter& painter, const Matrix& toScreen, double alpha,
                      const ColorTint& tint) const override;

  private:
    std::shared_ptr<const ArtAsset> art_;
};

}  // namespace kelvorn

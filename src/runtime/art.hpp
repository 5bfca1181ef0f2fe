// SVG art: documents loaded once, drawn once per display scale into cached
// rasters, and the display object that shows one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/display_object.hpp"
#include "runtime/raster.hpp"

typedef struct _RsvgHandle RsvgHandle;

namespace kelvorn {

class ArtError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SvgDocument;

// One drawable piece of art: a whole SVG document or one element of it (by id).
class ArtAsset {
  public:
    ArtAsset(std::shared_ptr<SvgDocument> document, std::string id);

    // The drawn extent in local (SVG user) units.
    Rect bounds() const { return bounds_; }
    // The art drawn at `scale` pixels per unit, made on first use.
    const Raster& rasterAt(double scale) const;
    // Whether the art covers the local point (drawn at 1 pixel per unit).
    bool covers(Point local) const;
    const std::string& name() const { return name_; }

    // Art may reach this far from its origin, in units, as clip coordinates may.
    static constexpr double kMaxExtent = 1e6;

  private:
    std::unique_ptr<Raster> render(double scale) const;

    std::shared_ptr<SvgDocument> document_;
    std::string id_;
    std::string name_;
    Rect bounds_;
    // By the scale asked for, which a raster too large to make is drawn below.
    mutable std::vector<std::pair<double, std::unique_ptr<Raster>>> rasters_;
};

// Finds art by path below a root directory ("path/file.svg" or "path/file.svg#id").
// Art is read from files below the root only, of at most kMaxFileBytes, and
// reads nothing else: references in a document to other files or addresses
// are not followed.
class ArtLibrary {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    explicit ArtLibrary(std::string root) : root_(std::move(root)) {}
    // Throws ArtError naming the file when it is missing, outside the root,
    // not a file, too large, malformed, drawn beyond kMaxExtent, has a
    // duplicate element id or lacks the id asked for.
    std::shared_ptr<const ArtAsset> get(const std::string& reference);
    const std::string& root() const { return root_; }

  private:
    std::string root_;
    std::map<std::string, std::shared_ptr<SvgDocument>> documents_;
    std::map<std::string, std::shared_ptr<const ArtAsset>> assets_;
};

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

#include "runtime/art.hpp"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "runtime/painter.hpp"
#include "runtime/svg_screening.hpp"

namespace kelvorn {

namespace {

// Room around the ink extents so antialiasing and soft edges are never cut.
constexpr double kMarginPixels = 3;
constexpr std::size_t kMaxRasters = 8;
// Cairo makes no surface wider than 32767 pixels, and a picture larger than
// this is memory better spent elsewhere: such art is drawn at a lower scale.
constexpr double kMaxRasterSide = 8192;
constexpr double kMaxRasterPixels = 1 << 24;
// Art shown smaller than this is drawn at this scale.
constexpr double kMinScale = 1.0 / 256;

namespace fs = std::filesystem;

// A relative path without "..": nothing outside the root.
bool staysBelowRoot(const std::string& file) {
    const fs::path path(file);
    if (file.empty() || path.has_root_path()) return false;
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".."; });
}

std::string readFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw ArtError(path + ": art file not found");
    // Not a folder, a device or a pipe, which would never end.
    if (!fs::is_regular_file(status)) throw ArtError(path + ": not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw ArtError(path + ": cannot be read");
    if (size > ArtLibrary::kMaxFileBytes) {
        throw ArtError(path + ": larger than " + std::to_string(ArtLibrary::kMaxFileBytes >> 20) +
                       " MiB");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        throw ArtError(path + ": cannot be read");
    }
    return text;
}

void screen(const std::string& text, const std::string& path) {
    const SvgScreening screening = screenSvg(text);
    if (!screening.problem.empty()) throw ArtError(path + ": holds " + screening.problem);
    std::set<std::string_view> seen;
    for (const std::string_view id : screening.ids) {
        if (!seen.insert(id).second)
            throw ArtError(path + ": duplicate element id \"" + std::string(id) + "\"");
    }
}

bool withinExtent(const Rect& b) {
    const double most = ArtAsset::kMaxExtent;
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
           std::isfinite(b.height) && b.width >= 0 && b.height >= 0 && b.x >= -most &&
           b.y >= -most && b.right() <= most && b.bottom() <= most;
}

// The pixels of a raster of `bounds` drawn at `scale`, margins included.
struct RasterFrame {
    Point origin;
    double width, height;
};

RasterFrame frameAt(const Rect& b, double scale) {
    const double margin = kMarginPixels / scale;
    const Point origin{std::floor(b.x - margin), std::floor(b.y - margin)};
    return {origin, std::ceil((b.right() + margin - origin.x) * scale),
            std::ceil((b.bottom() + margin - origin.y) * scale)};
}

bool fits(const RasterFrame& f) {
    return f.width <= kMaxRasterSide && f.height <= kMaxRasterSide &&
           f.width * f.height <= kMaxRasterPixels;
}

// The scale asked for, or the largest below it whose raster fits.
double drawnScale(const Rect& b, double scale) {
    scale = std::max(scale, kMinScale);
    for (RasterFrame f = frameAt(b, scale); !fits(f); f = frameAt(b, scale)) {
        const double shrink = std::min({kMaxRasterSide / f.width, kMaxRasterSide / f.height,
                                        std::sqrt(kMaxRasterPixels / (f.width * f.height))});
        scale *= std::min(shrink, 0.99);
    }
    return scale;
}

}  // namespace

class SvgDocument {
  public:
    explicit SvgDocument(const std::string& path) : path_(path) {
        const std::string text = readFile(path);
        screen(text, path);
        GError* error = nullptr;
        handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                            text.size(), &error);
        if (handle_ == nullptr) {
            const std::string reason = error != nullptr ? error->message : "unreadable SVG";
            if (error != nullptr) g_error_free(error);
            throw ArtError(path + ": " + reason);
        }
        rsvg_handle_set_dpi(handle_, 96);
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength width{}, height{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle_, &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        if (hasViewBox) {
            viewport_ = viewBox;
        } else {
            gdouble w = 0, h = 0;
            rsvg_handle_get_intrinsic_size_in_pixels(handle_, &w, &h);
            viewport_ = {0, 0, w, h};
        }
    }
    ~SvgDocument() { g_object_unref(handle_); }
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    const std::string& path() const { return path_; }

    // Ink extents of the element (or the whole document) in user units.
    // The layer query places the extents correctly but, with a viewBox that
    // does not start at 0, over-reports their size; the element query sizes
    // them correctly but loses the position. Each is taken for what it gets right.
    Rect inkBounds(const std::string& id) const {
        RsvgRectangle placed{}, sized{}, logical{};
        GError* error = nullptr;
        const std::string element = "#" + id;
        const char* which = id.empty() ? nullptr : element.c_str();
        const bool ok =
            rsvg_handle_get_geometry_for_layer(handle_, which, &viewport_, &placed, &logical,
                                               &error) &&
            rsvg_handle_get_geometry_for_element(handle_, which, &sized, &logical, &error);
        if (!ok) {
            const std::string reason = error != nullptr ? error->message : "no such element";
            if (error != nullptr) g_error_free(error);
            throw ArtError(path_ + ": element \"#" + id + "\": " + reason);
        }
        return {placed.x, placed.y, sized.width, sized.height};
    }

    void draw(cairo_t* cr, const std::string& id) const {
        GError* error = nullptr;
        const std::string element = "#" + id;
        const bool ok =
            id.empty() ? rsvg_handle_render_document(handle_, cr, &viewport_, &error)
                       : rsvg_handle_render_layer(handle_, cr, element.c_str(), &viewport_, &error);
        if (!ok && error != nullptr) g_error_free(error);
    }

  private:
    std::string path_;
    RsvgHandle* handle_ = nullptr;
    RsvgRectangle viewport_{};
};

ArtAsset::ArtAsset(std::shared_ptr<SvgDocument> document, std::string id)
    : document_(std::move(document)), id_(std::move(id)) {
    name_ = std::filesystem::path(document_->path()).filename().string() +
            (id_.empty() ? "" : "#" + id_);
    bounds_ = document_->inkBounds(id_);
    if (!withinExtent(bounds_)) {
        throw ArtError(document_->path() + (id_.empty() ? "" : " #" + id_) +
                       ": drawn beyond 1000000 units from its origin");
    }
}

std::unique_ptr<Raster> ArtAsset::render(double scale) const {
    const double drawn = drawnScale(bounds_, scale);
    const RasterFrame frame = frameAt(bounds_, drawn);
    cairo_surface_t* surface =
        Raster::newSurface(static_cast<int>(frame.width), static_cast<int>(frame.height));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, drawn, drawn);
    cairo_translate(cr, -frame.origin.x, -frame.origin.y);
    document_->draw(cr, id_);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::make_unique<Raster>(surface, frame.origin, drawn);
}

const Raster& ArtAsset::rasterAt(double scale) const {
    for (const auto& [asked, raster] : rasters_) {
        if (std::abs(asked - scale) < 1e-6) return *raster;
    }
    // Art whose scale is animated would otherwise gather rasters without end.
    if (rasters_.size() >= kMaxRasters) rasters_.erase(rasters_.begin());
    rasters_.emplace_back(scale, render(scale));
    return *rasters_.back().second;
}

bool ArtAsset::covers(Point local) const {
    if (!bounds_.contains(local)) return false;
    return rasterAt(1.0).alphaAt(local) > 0;
}

std::shared_ptr<const ArtAsset> ArtLibrary::get(const std::string& reference) {
    if (const auto it = assets_.find(reference); it != assets_.end()) return it->second;
    const std::size_t hash = reference.find('#');
    const std::string file = reference.substr(0, hash);
    const std::string id = hash == std::string::npos ? "" : reference.substr(hash + 1);
    if (!staysBelowRoot(file)) throw ArtError("art file \"" + file + "\" is not below " + root_);
    auto& document = documents_[file];
    if (!document) {
        try {
            document = std::make_shared<SvgDocument>((fs::path(root_) / file).string());
        } catch (...) {
            documents_.erase(file);
            throw;
        }
    }
    auto asset = std::make_shared<const ArtAsset>(document, id);
    assets_.emplace(reference, asset);
    return asset;
}

namespace {

// Art shown upright at some scale is drawn from a raster made at exactly that
// scale, which the compositor copies without filtering. Rotated art shown much
// smaller than the screen scale uses a raster a half-octave step above the
// size shown, so a large picture is not filtered down every frame.
double rasterScaleFor(const Matrix& m, double screenScale) {
    const double shown = std::sqrt(std::abs(m.determinant()));
    if (shown <= 0) return screenScale;
    if (m.b == 0 && m.c == 0 && m.a > 0 && std::abs(m.a - m.d) < 1e-9) {
        return std::round(shown * 256) / 256;
    }
    if (shown >= screenScale * 0.75) return screenScale;
    const double halfOctaves = std::max(std::ceil(std::log2(shown / screenScale) * 2), -16.0);
    return screenScale * std::exp2(halfOctaves / 2);
}

}  // namespace

void ArtObject::paintContent(Painter& painter, const Matrix& toScreen, double alpha,
                             const ColorTint& tint) const {
    if (alpha <= 0 || !painter.onScreen(art_->bounds(), toScreen)) return;
    const double scale = rasterScaleFor(toScreen, painter.rasterScale());
    painter.drawRaster(art_->rasterAt(scale).tinted(tint), toScreen, alpha);
}

}  // namespace kelvorn

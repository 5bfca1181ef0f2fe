#include "runtime/art.hpp"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>

#include "runtime/bounded_file.hpp"
#include "runtime/debug_log.hpp"
#include "runtime/ink_index.hpp"
#include "runtime/painter.hpp"
#include "runtime/svg_screening.hpp"

namespace kelvorn {

namespace {

// Room around the ink extents so antialiasing and soft edges are never cut.
constexpr double kMarginPixels = 3;
constexpr std::size_t kMaxRasters = 8;
// Pieces of art larger than the screen reach this far past its edges and
// are cut on multiples of this many pixels.
constexpr int kPieceMargin = 16;
constexpr int kPieceStep = 32;
// A raster kept larger than this is memory better spent elsewhere: art whose
// raster would be is drawn at a lower scale.
constexpr double kMaxRasterSide = 8192;
constexpr double kMaxRasterPixels = 1 << 24;
// The largest whole picture drawn to cut a piece from (a layer that dims the
// screen, drawn thousands of units wide, would take hundreds of megabytes):
// cairo makes no surface wider than 32767 pixels.
constexpr double kMaxWholeSide = 32767;
constexpr double kMaxWholePixels = 1 << 24;
// Art whose whole grid would be wider than this is drawn at a lower scale,
// however small the piece kept: its pixel coordinates stay well within int
// and cairo's fixed-point numbers.
constexpr double kMaxGridSide = 1 << 22;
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
    BoundedFile file = readBoundedFile(path, ArtLibrary::kMaxFileBytes);
    switch (file.problem) {
        case FileProblem::None:
            return std::move(file.text);
        case FileProblem::Missing:
            throw ArtError(path + ": art file not found");
        case FileProblem::NotAFile:
            throw ArtError(path + ": not a file");
        case FileProblem::TooLarge:
            throw ArtError(path + ": larger than " +
                           std::to_string(ArtLibrary::kMaxFileBytes >> 20) + " MiB");
        case FileProblem::Unreadable:
            break;
    }
    throw ArtError(path + ": cannot be read");
}

// What librsvg may be given: the screening of a file's text, which throws
// ArtError when the text holds what art must not or an element id comes
// twice. The ids view the text.
SvgScreening screened(const std::string& text, const std::string& path) {
    SvgScreening screening = screenSvg(text);
    if (!screening.problem.empty()) throw ArtError(path + ": holds " + screening.problem);
    std::set<std::string_view> seen;
    for (const std::string_view id : screening.ids) {
        if (!seen.insert(id).second)
            throw ArtError(path + ": duplicate element id \"" + std::string(id) + "\"");
    }
    return screening;
}

// What a document is known by before librsvg parses it.
struct ScreenedFile {
    std::set<std::string, std::less<>> ids;
    std::uint64_t hash = 0;
};

ScreenedFile screenedFile(const std::string& path) {
    const std::string text = readFile(path);
    const SvgScreening screening = screened(text, path);
    return {{screening.ids.begin(), screening.ids.end()}, InkIndex::hashOf(text)};
}

bool withinExtent(const Rect& b) {
    const double most = ArtAsset::kMaxExtent;
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
           std::isfinite(b.height) && b.width >= 0 && b.height >= 0 && b.x >= -most &&
           b.y >= -most && b.right() <= most && b.bottom() <= most;
}

// The pixels of a raster of `bounds` drawn whole at `scale`, margins included.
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

bool fitsKept(double width, double height) {
    return width <= kMaxRasterSide && height <= kMaxRasterSide &&
           width * height <= kMaxRasterPixels;
}

// The scale times `shrink`, but less than before whatever the rounding.
double lowered(double scale, double shrink) {
    return scale * std::min(shrink, 0.99);
}

}  // namespace

// The documents whose parsed trees are kept. librsvg's tree of a document
// takes many times the file's size, and parsing all of them took a third of
// the start-up; a document is parsed when its art is first measured or
// drawn, and only the ones used lately stay parsed.
class ParsedDocuments {
  public:
    static constexpr std::size_t kKept = 16;

    void used(SvgDocument& document);
    void forget(const SvgDocument& document) {
        recent_.erase(std::remove(recent_.begin(), recent_.end(), &document), recent_.end());
    }

  private:
    std::vector<SvgDocument*> recent_;  // most recent last
};

class SvgDocument {
  public:
    // Reads and screens the file and keeps its element ids; throws ArtError
    // when it cannot be read or screened() refuses it.
    // `known` is the index of extents measured ahead, `file` the document's
    // name in it.
    SvgDocument(const std::string& path, std::shared_ptr<ParsedDocuments> parsed,
                const InkIndex& known = {}, std::string_view file = {})
        : SvgDocument(path, screenedFile(path), std::move(parsed), known, file) {}
    ~SvgDocument() {
        parsed_->forget(*this);
        unload();
    }
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    const std::string& path() const { return path_; }
    bool hasElement(const std::string& id) const { return id.empty() || ids_.contains(id); }
    const std::set<std::string, std::less<>>& ids() const { return ids_; }
    std::uint64_t textHash() const { return textHash_; }

    // Ink extents of the element (or the whole document) in user units.
    // The layer query places the extents correctly but, with a viewBox that
    // does not start at 0, over-reports their size; the element query sizes
    // them correctly but loses the position. Each is taken for what it gets
    // right. Throws ArtError when the file does not parse or the element
    // draws nothing measurable.
    Rect inkBounds(const std::string& id) {
        if (const auto it = measured_.find(id); it != measured_.end()) return it->second;
        return measuredNow(id);
    }
    Rect measuredNow(const std::string& id) {
        RsvgHandle* handle = loaded();
        RsvgRectangle placed{}, sized{}, logical{};
        GError* error = nullptr;
        const std::string element = "#" + id;
        const char* which = id.empty() ? nullptr : element.c_str();
        const bool ok =
            rsvg_handle_get_geometry_for_layer(handle, which, &viewport_, &placed, &logical,
                                               &error) &&
            rsvg_handle_get_geometry_for_element(handle, which, &sized, &logical, &error);
        if (!ok) {
            const std::string reason = error != nullptr ? error->message : "no such element";
            if (error != nullptr) g_error_free(error);
            throw ArtError(path_ + ": element \"#" + id + "\": " + reason);
        }
        return {placed.x, placed.y, sized.width, sized.height};
    }

    void draw(cairo_t* cr, const std::string& id) {
        RsvgHandle* handle = nullptr;
        try {
            handle = loaded();
        } catch (const ArtError&) {
            return;  // measuring the art has reported it
        }
        GError* error = nullptr;
        const std::string element = "#" + id;
        const bool ok =
            id.empty() ? rsvg_handle_render_document(handle, cr, &viewport_, &error)
                       : rsvg_handle_render_layer(handle, cr, element.c_str(), &viewport_, &error);
        if (!ok && error != nullptr) g_error_free(error);
    }

    void unload() {
        if (handle_ != nullptr) g_object_unref(handle_);
        handle_ = nullptr;
    }

  private:
    SvgDocument(const std::string& path, ScreenedFile file, std::shared_ptr<ParsedDocuments> parsed,
                const InkIndex& known, std::string_view name)
        : path_(path), ids_(std::move(file.ids)), textHash_(file.hash), parsed_(std::move(parsed)) {
        if (const InkIndex::Extents* extents = known.find(name, file.hash)) measured_ = *extents;
    }

    // The parsed tree, parsed now if it is not kept. The file is screened
    // again each time it is read: what librsvg reads is what was screened.
    RsvgHandle* loaded() {
        if (handle_ == nullptr) {
            const std::string text = readFile(path_);
            screened(text, path_);
            GError* error = nullptr;
            handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                                text.size(), &error);
            if (handle_ == nullptr) {
                const std::string reason = error != nullptr ? error->message : "unreadable SVG";
                if (error != nullptr) g_error_free(error);
                throw ArtError(path_ + ": " + reason);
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
        parsed_->used(*this);
        return handle_;
    }

    std::string path_;
    std::set<std::string, std::less<>> ids_;
    std::uint64_t textHash_ = 0;  // of the text screened
    InkIndex::Extents measured_;  // ahead of time, for the text screened
    std::shared_ptr<ParsedDocuments> parsed_;
    RsvgHandle* handle_ = nullptr;
    RsvgRectangle viewport_{};
};

void ParsedDocuments::used(SvgDocument& document) {
    if (!recent_.empty() && recent_.back() == &document) return;
    forget(document);
    recent_.push_back(&document);
    if (recent_.size() <= kKept) return;
    recent_.front()->unload();
    recent_.erase(recent_.begin());
}

ArtAsset::ArtAsset(std::shared_ptr<SvgDocument> document, std::string id,
                   std::shared_ptr<RasterCache> cache)
    : document_(std::move(document)), id_(std::move(id)), cache_(std::move(cache)) {
    name_ = std::filesystem::path(document_->path()).filename().string() +
            (id_.empty() ? "" : "#" + id_);
    cache_->add(*this);
}

Rect ArtAsset::bounds() const {
    if (!measured_) {
        measured_ = true;
        try {
            const Rect measured = document_->inkBounds(id_);
            if (!withinExtent(measured)) {
                throw ArtError(document_->path() + (id_.empty() ? "" : " #" + id_) +
                               ": drawn beyond 1000000 units from its origin");
            }
            bounds_ = measured;
        } catch (const ArtError& e) {
            // Shown as nothing; the content tests measure every piece of art.
            debugLog(std::string("art: ") + e.what());
        }
    }
    return bounds_;
}

ArtAsset::~ArtAsset() {
    cache_->remove(*this);
}

Point ArtAsset::gridOrigin(double scale) const {
    return frameAt(bounds(), scale).origin;
}

ArtAsset::PixelRect ArtAsset::wholeGrid(double scale) const {
    const RasterFrame frame = frameAt(bounds(), scale);
    return {0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)};
}

// Art wider or taller than the screen (backgrounds reaching past the design
// area, dimming layers) keeps, across that side, the rows or columns the
// screen shows and a margin, in steps of kPieceStep pixels so that a small
// move needs no new piece. Art the screen could show whole is kept whole, as
// it may move about the screen.
ArtAsset::PixelRect ArtAsset::pieceShown(const Painter& painter, const Matrix& toScreen,
                                         double scale) const {
    const PixelRect whole = wholeGrid(scale);
    const int screenWidth = painter.screenWidth(), screenHeight = painter.screenHeight();
    const bool wide = whole.width > screenWidth, tall = whole.height > screenHeight;
    if (!wide && !tall) return whole;
    const Point origin = gridOrigin(scale);
    const Matrix gridToScreen = toScreen * Matrix{1 / scale, 0, 0, 1 / scale, origin.x, origin.y};
    const Rect seen = gridToScreen.inverted().mapRect({-kPieceMargin, -kPieceMargin,
                                                       screenWidth + 2.0 * kPieceMargin,
                                                       screenHeight + 2.0 * kPieceMargin});
    // In doubles until clamped to the grid: a nearly flat transform sees
    // far past it.
    const auto span = [](double from, double to, int size) {
        const double step = kPieceStep;
        const double first =
            std::clamp(std::floor(from / step) * step, 0.0, static_cast<double>(size));
        const double last =
            std::clamp(std::ceil(to / step) * step, first, static_cast<double>(size));
        return std::pair{static_cast<int>(first), static_cast<int>(last)};
    };
    PixelRect piece = whole;
    if (wide) {
        const auto [first, last] = span(seen.x, seen.right(), whole.width);
        piece.x = first;
        piece.width = last - first;
    }
    if (tall) {
        const auto [first, last] = span(seen.y, seen.bottom(), whole.height);
        piece.y = first;
        piece.height = last - first;
    }
    return piece.width > 0 && piece.height > 0 ? piece : whole;
}

// The scale asked for, or the largest below it at which the art's grid
// stays within kMaxGridSide and the piece the screen shows fits a kept
// raster.
double ArtAsset::drawnScale(const Painter* painter, const Matrix& toScreen, double scale) const {
    scale = std::max(scale, kMinScale);
    const Rect b = bounds();
    for (RasterFrame f = frameAt(b, scale); f.width > kMaxGridSide || f.height > kMaxGridSide;
         f = frameAt(b, scale)) {
        scale = lowered(scale, kMaxGridSide / std::max(f.width, f.height));
    }
    for (;;) {
        const PixelRect piece =
            painter != nullptr ? pieceShown(*painter, toScreen, scale) : wholeGrid(scale);
        const double w = piece.width, h = piece.height;
        if (fitsKept(w, h)) return scale;
        scale = lowered(scale, std::min({kMaxRasterSide / w, kMaxRasterSide / h,
                                         std::sqrt(kMaxRasterPixels / (w * h))}));
    }
}

// The piece is cut from the whole picture drawn at once: drawn on its own,
// cairo would shade some of its pixels a level differently. Only a picture
// whose whole would be larger than cairo draws or kMaxWholePixels is drawn
// piece by piece.
std::unique_ptr<Raster> ArtAsset::render(double scale, const PixelRect& piece) const {
    const PixelRect whole = wholeGrid(scale);
    const Point origin = gridOrigin(scale);
    const bool cut = !(piece == whole);
    const double wholeWidth = whole.width, wholeHeight = whole.height;
    const bool direct = cut && (wholeWidth > kMaxWholeSide || wholeHeight > kMaxWholeSide ||
                                wholeWidth * wholeHeight > kMaxWholePixels);
    const PixelRect drawn = direct ? piece : whole;
    cairo_surface_t* surface = Raster::newSurface(drawn.width, drawn.height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -drawn.x, -drawn.y);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -origin.x, -origin.y);
    document_->draw(cr, id_);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!cut) return std::make_unique<Raster>(surface, origin, scale);
    if (direct) {
        return std::make_unique<Raster>(surface, origin, scale, PixelOffset{piece.x, piece.y});
    }
    cairo_surface_t* kept = Raster::newSurface(piece.width, piece.height);
    cairo_t* copy = cairo_create(kept);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy, surface, -piece.x, -piece.y);
    cairo_paint(copy);
    cairo_destroy(copy);
    cairo_surface_destroy(surface);
    cairo_surface_flush(kept);
    return std::make_unique<Raster>(kept, origin, scale, PixelOffset{piece.x, piece.y});
}

const Raster& ArtAsset::rasterFor(const Painter& painter, const Matrix& toScreen, double scale,
                                  const ColorTint& tint) const {
    const std::uint64_t frame = painter.frame();
    cache_->fitScreen(painter.screenWidth(), painter.screenHeight());
    cache_->noteUse(frame);
    const double drawn = drawnScale(&painter, toScreen, scale);
    const PixelRect needed = pieceShown(painter, toScreen, drawn);
    std::ptrdiff_t grown = 0;
    const auto drop = [this, &grown](std::vector<Kept>::iterator at) {
        grown -= static_cast<std::ptrdiff_t>(at->raster->bytes());
        return rasters_.erase(at);
    };
    // Kept by the scale asked for, which a raster too large to make is drawn below.
    auto kept = std::find_if(rasters_.begin(), rasters_.end(),
                             [scale](const Kept& k) { return std::abs(k.asked - scale) < 1e-6; });
    if (kept != rasters_.end()) {
        const Raster& r = *kept->raster;
        const PixelRect held{r.offset().x, r.offset().y, r.pixelWidth(), r.pixelHeight()};
        if (r.scale() != drawn || !held.holds(needed)) {
            drop(kept);
            kept = rasters_.end();
        }
    }
    if (kept == rasters_.end()) {
        // Art whose scale is animated would otherwise gather rasters without end.
        if (rasters_.size() >= kMaxRasters) drop(rasters_.begin());
        rasters_.push_back({scale, render(drawn, needed), frame});
        kept = rasters_.end() - 1;
        grown += static_cast<std::ptrdiff_t>(kept->raster->bytes());
    }
    kept->lastUse = frame;
    const Raster& base = *kept->raster;
    const std::size_t before = base.bytes();
    const Raster& shown = base.tinted(tint);
    grown += static_cast<std::ptrdiff_t>(base.bytes()) - static_cast<std::ptrdiff_t>(before);
    // Dropping others leaves this raster, drawn in this frame, in place.
    cache_->grow(grown);
    return shown;
}

bool ArtAsset::covers(Point local) const {
    if (!bounds().contains(local)) return false;
    if (!hitMask_) {
        const double scale = drawnScale(nullptr, {}, 1.0);
        const PixelRect whole = wholeGrid(scale);
        const auto drawn = std::find_if(rasters_.begin(), rasters_.end(), [&](const Kept& k) {
            const Raster& r = *k.raster;
            return r.scale() == scale && r.offset() == PixelOffset{} &&
                   r.pixelWidth() == whole.width && r.pixelHeight() == whole.height;
        });
        hitMask_ = std::make_unique<HitMask>(drawn != rasters_.end() ? *drawn->raster
                                                                     : *render(scale, whole));
    }
    return hitMask_->covers(local);
}

ArtLibrary::ArtLibrary(std::string root, const std::string& inkIndex)
    : root_(std::move(root)),
      cache_(std::make_shared<RasterCache>()),
      parsed_(std::make_shared<ParsedDocuments>()),
      inkIndex_(InkIndex::read(inkIndex)) {}

std::shared_ptr<const ArtAsset> ArtLibrary::get(const std::string& reference) {
    if (const auto it = assets_.find(reference); it != assets_.end()) return it->second;
    const std::size_t hash = reference.find('#');
    const std::string file = reference.substr(0, hash);
    const std::string id = hash == std::string::npos ? "" : reference.substr(hash + 1);
    if (!staysBelowRoot(file)) throw ArtError("art file \"" + file + "\" is not below " + root_);
    auto& document = documents_[file];
    if (!document) {
        try {
            document = std::make_shared<SvgDocument>((fs::path(root_) / file).string(), parsed_,
                                                     inkIndex_, file);
        } catch (...) {
            documents_.erase(file);
            throw;
        }
    }
    if (!document->hasElement(id)) {
        throw ArtError(document->path() + ": element \"#" + id + "\": no such element");
    }
    auto asset = std::make_shared<const ArtAsset>(document, id, cache_);
    assets_.emplace(reference, asset);
    return asset;
}

MeasuredArt measureInk(const std::string& path) {
    SvgDocument document(path, std::make_shared<ParsedDocuments>());
    MeasuredArt measured{document.textHash(), {}};
    const auto measure = [&](const std::string& id) {
        try {
            const Rect r = document.measuredNow(id);
            if (withinExtent(r)) measured.extents.emplace(id, r);
        } catch (const ArtError&) {
            // Left to be measured, and reported, as it is drawn.
        }
    };
    measure("");
    for (const std::string& id : document.ids()) measure(id);
    return measured;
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
    painter.drawRaster(art_->rasterFor(painter, toScreen, scale, tint), toScreen, alpha);
}

}  // namespace kelvorn

/*
 * Cuts a frame into tiles recorded as GTK render nodes and chooses, frame by frame, whether GTK or
 * a direct presenter puts the changes on screen. showFrame() first drops the nodes that the damage
 * touches; the widget's snapshot later records the dropped ones and appends them with the kept
 * ones. A direct frame leaves GTK's nodes stale, which `gtkBehind` remembers until the next GTK
 * paint. The widget owns the tiles and the presenter from init to finalize, and listens to the
 * frame clock only while it is realized.
 */
#include "platform/desktop/frame_view.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "platform/desktop/x11_presenter.hpp"
#include "runtime/draw_list.hpp"

namespace kelvorn::desktop {

namespace {

// Device pixels on a side of a tile: small enough that a change costs GTK
// little more than its own area, large enough that a frame's nodes stay few.
constexpr int kTileSize = 64;

// The compositor's pixels under another surface, which keeps the
// compositor's surface alive for as long as a recording holds it.
cairo_surface_t* aliasOf(cairo_surface_t* frame) {
    // cairo identifies user data by the key's address, so the key is static and its content is
    // never used.
    static cairo_user_data_key_t owner;
    cairo_surface_t* alias = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(frame), cairo_image_surface_get_format(frame),
        cairo_image_surface_get_width(frame), cairo_image_surface_get_height(frame),
        cairo_image_surface_get_stride(frame));
    // The alias only borrows the pixel memory. This reference is released when the alias's last
    // user goes, which may be a render node GTK still holds after reset() has dropped its own
    // alias.
    cairo_surface_set_user_data(alias, &owner, cairo_surface_reference(frame), [](void* kept) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(kept));
    });
    return alias;
}

// Owns one reference to each recorded node and one to the alias. Copying is deleted because a copy
// would release them twice.
class FrameTiles {
  public:
    FrameTiles() = default;
    FrameTiles(const FrameTiles&) = delete;
    FrameTiles& operator=(const FrameTiles&) = delete;
    ~FrameTiles() { reset(nullptr, 1); }

    bool showing(cairo_surface_t* frame, double scale) const {
        return frame == frame_ && scale == scale_;
    }

    // Returns whether any tile must be recorded again.
    bool show(cairo_surface_t* frame, double scale, const Damage& damage) {
        // Nodes depend on the surface they read and on the scale of their bounds, so a change of
        // either discards them all, whatever the damage says.
        if (frame != frame_ || scale != scale_) {
            reset(frame, scale);
            return true;
        }
        bool changed = false;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                GskRenderNode*& node = nodes_[row * columns_ + column];
                // A tile already waiting to be recorded does not count as changed. After a direct
                // frame, new damage to the same tile therefore returns false, and showFrame() has
                // to look at `gtkBehind` as well.
                if (node == nullptr || !damage.intersects(tileRect(column, row))) continue;
                gsk_render_node_unref(node);
                node = nullptr;
                changed = true;
            }
        }
        return changed;
    }

    // Records only the empty entries. The snapshot takes its own reference to each node, so nodes_
    // keeps its one for the next paint. Before the first show() there are no rows and nothing is
    // drawn.
    void snapshot(GtkSnapshot* snapshot) {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                GskRenderNode*& node = nodes_[row * columns_ + column];
                if (node == nullptr) node = record(tileRect(column, row));
                gtk_snapshot_append_node(snapshot, node);
            }
        }
    }

    long recorded() const { return recorded_; }

  private:
    void reset(cairo_surface_t* frame, double scale) {
        for (GskRenderNode* node : nodes_) {
            if (node != nullptr) gsk_render_node_unref(node);
        }
        nodes_.clear();
        if (alias_ != nullptr) cairo_surface_destroy(alias_);
        alias_ = nullptr;
        frame_ = frame;
        scale_ = scale;
        if (frame == nullptr) return;
        alias_ = aliasOf(frame);
        width_ = cairo_image_surface_get_width(frame);
        height_ = cairo_image_surface_get_height(frame);
        // Rounds up so that a partial tile covers the remainder: a width of 100 gives (100 + 63) /
        // 64 = 2 columns.
        columns_ = (width_ + kTileSize - 1) / kTileSize;
        rows_ = (height_ + kTileSize - 1) / kTileSize;
        nodes_.assign(static_cast<std::size_t>(columns_ * rows_), nullptr);
    }

    // In device pixels, like the damage. Tiles at the right and bottom edges are cut to the frame:
    // at a width of 100, column 1 starts at 64 and is 36 wide.
    Rect tileRect(int column, int row) const {
        const int x = column * kTileSize, y = row * kTileSize;
        return {static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(std::min(kTileSize, width_ - x)),
                static_cast<double>(std::min(kTileSize, height_ - y))};
    }

    // Node bounds are in logical pixels, the tile in device pixels. At scale 2 a tile at x 64 and
    // 64 wide gets bounds at 32, 32 wide.
    GskRenderNode* record(const Rect& tile) {
        ++recorded_;
        const graphene_rect_t bounds = GRAPHENE_RECT_INIT(
            static_cast<float>(tile.x / scale_), static_cast<float>(tile.y / scale_),
            static_cast<float>(tile.width / scale_), static_cast<float>(tile.height / scale_));
        GskRenderNode* node = gsk_cairo_node_new(&bounds);
        cairo_t* cr = gsk_cairo_node_get_draw_context(node);
        // Undoes the scale so that the source and the rectangle below can be given in device
        // pixels.
        cairo_scale(cr, 1 / scale_, 1 / scale_);
        cairo_set_source_surface(cr, alias_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
        cairo_rectangle(cr, tile.x, tile.y, tile.width, tile.height);
        cairo_fill(cr);
        // Ends the drawing into the node, which must happen before the node is used.
        cairo_destroy(cr);
        return node;
    }

    // Used only to recognise the surface. The alias holds the reference, so the address cannot
    // pass to a new surface while it is compared here.
    cairo_surface_t* frame_ = nullptr;
    cairo_surface_t* alias_ = nullptr;
    double scale_ = 1;
    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    // Row by row; null means the tile must be recorded before it is drawn. With 5 columns, column
    // 1 of row 2 is entry 11.
    std::vector<GskRenderNode*> nodes_;
    long recorded_ = 0;
};

}  // namespace

}  // namespace kelvorn::desktop

// The GObject type, outside any namespace as GLib's macros expect.
struct KelvornFrameView {
    // Must stay first: GObject casts treat a pointer to the instance as a pointer to its parent.
    GtkWidget parent_instance;
    kelvorn::desktop::FrameTiles* tiles;
    kelvorn::desktop::X11Presenter* presenter;
    // Frames put on the window directly since GTK last recorded the tiles:
    // GTK's own copy is behind the screen until it records them again.
    bool gtkBehind;
    long directFrames;
    // Referenced from realize to unrealize, so the handler can be disconnected from the same clock
    // it was connected to.
    GdkFrameClock* clock;
    gulong beforePaint;
};

struct KelvornFrameViewClass {
    GtkWidgetClass parent_class;
};

G_DEFINE_TYPE(KelvornFrameView, kelvorn_frame_view, GTK_TYPE_WIDGET)

namespace {

KelvornFrameView* asFrameView(GtkWidget* widget) {
    return G_TYPE_CHECK_INSTANCE_CAST(widget, kelvorn_frame_view_get_type(), KelvornFrameView);
}

void frameViewSnapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    asFrameView(widget)->tiles->snapshot(snapshot);
}

// Whatever makes GTK paint next (a web view shown or hidden, the window
// uncovered) must paint from tiles as new as the screen.
void catchUpBeforePaint(GdkFrameClock*, gpointer data) {
    auto* self = static_cast<KelvornFrameView*>(data);
    if (!self->gtkBehind) return;
    self->gtkBehind = false;
    // This signal precedes the paint phase, so the redraw queued here belongs to the frame about
    // to be painted.
    gtk_widget_queue_draw(GTK_WIDGET(self));
}

void frameViewRealize(GtkWidget* widget) {
    // The parent goes first, because a widget has no frame clock until it is realized.
    GTK_WIDGET_CLASS(kelvorn_frame_view_parent_class)->realize(widget);
    KelvornFrameView* self = asFrameView(widget);
    self->clock = GDK_FRAME_CLOCK(g_object_ref(gtk_widget_get_frame_clock(widget)));
    self->beforePaint =
        g_signal_connect(self->clock, "before-paint", G_CALLBACK(catchUpBeforePaint), self);
}

// Undoes realize in reverse: the handler and the presenter let go before the parent class takes
// the window away.
void frameViewUnrealize(GtkWidget* widget) {
    KelvornFrameView* self = asFrameView(widget);
    if (self->clock != nullptr) {
        g_signal_handler_disconnect(self->clock, self->beforePaint);
        g_clear_object(&self->clock);
    }
    self->presenter->forgetWindow();
    self->gtkBehind = false;
    GTK_WIDGET_CLASS(kelvorn_frame_view_parent_class)->unrealize(widget);
}

void frameViewFinalize(GObject* object) {
    auto* self = reinterpret_cast<KelvornFrameView*>(object);
    delete self->tiles;
    delete self->presenter;
    // Last, because the parent's finalize ends the instance the two pointers are read from.
    G_OBJECT_CLASS(kelvorn_frame_view_parent_class)->finalize(object);
}

}  // namespace

static void kelvorn_frame_view_class_init(KelvornFrameViewClass* klass) {
    GTK_WIDGET_CLASS(klass)->snapshot = frameViewSnapshot;
    GTK_WIDGET_CLASS(klass)->realize = frameViewRealize;
    GTK_WIDGET_CLASS(klass)->unrealize = frameViewUnrealize;
    G_OBJECT_CLASS(klass)->finalize = frameViewFinalize;
}

// GObject zero-fills the instance and runs no C++ constructors, so the members are made with new,
// while the flag, the counter and the clock start at zero.
static void kelvorn_frame_view_init(KelvornFrameView* self) {
    self->tiles = new kelvorn::desktop::FrameTiles();
    self->presenter = new kelvorn::desktop::X11Presenter();
    gtk_widget_set_hexpand(GTK_WIDGET(self), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(self), TRUE);
}

namespace kelvorn::desktop {

GtkWidget* newFrameView() {
    return GTK_WIDGET(g_object_new(kelvorn_frame_view_get_type(), nullptr));
}

void showFrame(GtkWidget* view, cairo_surface_t* frame, double scale, const Damage& damage,
               Presentation how) {
    KelvornFrameView* self = asFrameView(view);
    // Tiles a direct frame changed wait, unrecorded, for GTK's next paint, so
    // the damage alone says whether there is something to put on screen.
    const bool sameFrame = self->tiles->showing(frame, scale);
    const bool recordAgain = self->tiles->show(frame, scale, damage);
    // The presenter is tried only for damage to a frame already shown; a new surface or scale goes
    // through GTK whole. If it declines, the frame falls through to the GTK path below.
    if (sameFrame && !damage.empty() && how == Presentation::DirectWherePossible &&
        self->presenter->present(view, frame, scale, damage)) {
        self->gtkBehind = true;
        ++self->directFrames;
        return;
    }
    // `gtkBehind` matters when direct frames have already dropped the damaged tiles: show() then
    // reports no change, yet GTK still has to paint them.
    if (recordAgain || self->gtkBehind) {
        self->gtkBehind = false;
        gtk_widget_queue_draw(view);
    }
}

long directFrames(GtkWidget* view) {
    return asFrameView(view)->directFrames;
}

bool sharesMemoryWithTheServer(GtkWidget* view) {
    return asFrameView(view)->presenter->sharesMemory();
}

long recordedTiles(GtkWidget* view) {
    return asFrameView(view)->tiles->recorded();
}

}  // namespace kelvorn::desktop

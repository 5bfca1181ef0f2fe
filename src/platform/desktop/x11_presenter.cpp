#include "platform/desktop/x11_presenter.hpp"

#include <cairo-xlib.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>

#include "runtime/draw_list.hpp"

namespace kelvorn::desktop {

namespace {

struct Placement {
    GdkSurface* surface = nullptr;
    int left = 0;  // the view's top-left in the window, device pixels
    int top = 0;
};

// Where the view lies in its native surface, or no surface when it is not
// where a frame of this size and scale can be drawn.
Placement placementOf(GtkWidget* view, cairo_surface_t* frame, double scale) {
    if (!gtk_widget_get_mapped(view)) return {};
    GtkNative* native = gtk_widget_get_native(view);
    if (native == nullptr) return {};
    GdkSurface* surface = gtk_native_get_surface(native);
    if (surface == nullptr || !GDK_IS_X11_DISPLAY(gdk_surface_get_display(surface))) return {};
    if (gdk_surface_get_scale_factor(surface) != static_cast<int>(scale)) return {};
    if (std::lround(gtk_widget_get_width(view) * scale) != cairo_image_surface_get_width(frame) ||
        std::lround(gtk_widget_get_height(view) * scale) != cairo_image_surface_get_height(frame))
        return {};
    graphene_point_t origin{};
    const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
    if (!gtk_widget_compute_point(view, GTK_WIDGET(native), &zero, &origin)) return {};
    double shadowX = 0, shadowY = 0;  // client-side decorations' margin
    gtk_native_get_surface_transform(native, &shadowX, &shadowY);
    return {surface, static_cast<int>(std::lround((origin.x + shadowX) * scale)),
            static_cast<int>(std::lround((origin.y + shadowY) * scale))};
}

}  // namespace

bool X11Presenter::present(GtkWidget* view, cairo_surface_t* frame, double scale,
                           const Damage& damage) {
    const Placement at = placementOf(view, frame, scale);
    if (at.surface == nullptr) return false;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(at.surface));
    const Window window = gdk_x11_surface_get_xid(at.surface);
    const int width = gdk_surface_get_width(at.surface) * static_cast<int>(scale);
    const int height = gdk_surface_get_height(at.surface) * static_cast<int>(scale);
    if (target_ == nullptr || window != window_) {
        forgetWindow();
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
        target_ = cairo_xlib_surface_create(display, window, attributes.visual, width, height);
        window_ = window;
    } else {
        cairo_xlib_surface_set_size(target_, width, height);
    }
    // A surface of its own for this frame's pixels, so that nothing cairo
    // may keep of an earlier upload stands for them.
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(frame), cairo_image_surface_get_format(frame),
        cairo_image_surface_get_width(frame), cairo_image_surface_get_height(frame),
        cairo_image_surface_get_stride(frame));
    cairo_t* cr = cairo_create(target_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, at.left, at.top);
    for (const Rect& r : damage.rects())
        cairo_rectangle(cr, at.left + r.x, at.top + r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);
    cairo_surface_flush(target_);
    XFlush(display);
    return true;
}

void X11Presenter::forgetWindow() {
    if (target_ != nullptr) cairo_surface_destroy(target_);
    target_ = nullptr;
    window_ = 0;
}

}  // namespace kelvorn::desktop

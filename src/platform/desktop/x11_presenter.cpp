#include "platform/desktop/x11_presenter.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// Whether the window takes pixels as 32 bits with red, green and blue in
// the low three bytes, least significant byte first: the frame's layout in
// memory on this machine, with the top byte set to opaque alpha.
bool takesFramePixels(Display* display, const XWindowAttributes& window) {
    const Visual* v = window.visual;
    const bool littleEndian = std::endian::native == std::endian::little;
    return (window.depth == 24 || window.depth == 32) && v->red_mask == 0xff0000 &&
           v->green_mask == 0xff00 && v->blue_mask == 0xff && littleEndian &&
           ImageByteOrder(display) == LSBFirst;
}

}  // namespace

bool X11Presenter::present(GtkWidget* view, cairo_surface_t* frame, double scale,
                           const Damage& damage) {
    const Placement at = placementOf(view, frame, scale);
    if (at.surface == nullptr) return false;
    GdkDisplay* gdkDisplay = gdk_surface_get_display(at.surface);
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    const Window window = gdk_x11_surface_get_xid(at.surface);
    if (window != window_) {
        forgetWindow();
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
        window_ = window;
        display_ = display;
        if (!takesFramePixels(display, attributes)) return false;
        depth_ = attributes.depth;
        gc_ = XCreateGC(display, window, 0, nullptr);
    }
    if (gc_ == nullptr) return false;
    // A window with alpha (GTK's choice wherever the server offers it) takes
    // the frame's unused top byte for opacity, so the pixels go through a
    // small buffer that sets it. Plain requests on the socket, a band at a
    // time: shared-memory uploads would keep segments the size of the
    // largest frame (a page turn: the screen) for good.
    const auto* pixels = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    gdk_x11_display_error_trap_push(gdkDisplay);  // a window GTK has just destroyed
    for (const Rect& r : damage.rects()) {
        const int x = static_cast<int>(r.x), width = static_cast<int>(r.width);
        const int bandRows = std::max(1, static_cast<int>(band_.size()) / std::max(width, 1));
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); y += bandRows) {
            const int rows = std::min(bandRows, static_cast<int>(r.bottom()) - y);
            putBand(display, window, pixels + static_cast<std::ptrdiff_t>(y) * stride, stride, x,
                    width, rows, at.left + x, at.top + y);
        }
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    XFlush(display);
    return true;
}

void X11Presenter::putBand(void* display, unsigned long window, const unsigned char* rows,
                           int stride, int x, int width, int height, int toX, int toY) {
    std::uint32_t* out = band_.data();
    for (int row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(rows + row * stride) + x;
        for (int i = 0; i < width; ++i) *out++ = in[i] | 0xff000000u;
    }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(band_.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xff0000;
    image.green_mask = 0xff00;
    image.blue_mask = 0xff;
    if (XInitImage(&image) == 0) return;
    XPutImage(static_cast<Display*>(display), window, static_cast<GC>(gc_), &image, 0, 0, toX, toY,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11Presenter::forgetWindow() {
    if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
    gc_ = nullptr;
    window_ = 0;
    display_ = nullptr;
    depth_ = 0;
}

}  // namespace kelvorn::desktop

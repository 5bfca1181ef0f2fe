#include "platform/desktop/x11_presenter.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <sys/ipc.h>
#include <sys/shm.h>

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

XShmSegmentInfo segmentInfo(unsigned long segment, int id, void* address) {
    return {
        .shmseg = segment, .shmid = id, .shmaddr = static_cast<char*>(address), .readOnly = True};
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
        shareBands(gdkDisplay);
    }
    if (gc_ == nullptr) return false;
    // A window with alpha (GTK's choice wherever the server offers it) takes
    // the frame's unused top byte for opacity, so the pixels go through a
    // small buffer that sets it, a band at a time: a segment the size of the
    // largest frame (a page turn: the screen) would be kept for good.
    const auto* pixels = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    gdk_x11_display_error_trap_push(gdkDisplay);  // a window GTK has just destroyed
    for (const Rect& r : damage.rects()) {
        const int x = static_cast<int>(r.x), width = static_cast<int>(r.width);
        const int bandRows = std::max(1, kBandPixels / std::max(width, 1));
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

// A band sent on the socket is copied into the kernel and out again, which
// was a fifth of what putting a turning frame on the window cost.
void X11Presenter::shareBands(void* gdkDisplay) {
    auto* display = static_cast<Display*>(display_);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XShmQueryVersion(display, &major, &minor, &pixmaps) == False) return;
    const int id = shmget(IPC_PRIVATE, kSharedPixels * sizeof(std::uint32_t), IPC_CREAT | 0600);
    if (id < 0) return;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    XShmSegmentInfo info = segmentInfo(XAllocID(display), id, address);
    // A server on another machine cannot attach it, and says so in an error.
    gdk_x11_display_error_trap_push(static_cast<GdkDisplay*>(gdkDisplay));
    XShmAttach(display, &info);
    XSync(display, False);
    const bool attached = gdk_x11_display_error_trap_pop(static_cast<GdkDisplay*>(gdkDisplay)) == 0;
    // Both sides hold it now, so it goes when both let go, even if this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(address);
        return;
    }
    shared_ = static_cast<std::uint32_t*>(address);
    sharedId_ = id;
    sharedSegment_ = info.shmseg;
    sharedNext_ = 0;
}

std::uint32_t* X11Presenter::bandSpace(void* display, int pixels) {
    if (shared_ == nullptr) {
        if (band_.empty()) band_.resize(kBandPixels);
        return band_.data();
    }
    if (sharedNext_ + pixels > kSharedPixels) {
        // The server copies a band when it handles the request, so once it
        // has answered, the whole ring is free again.
        XSync(static_cast<Display*>(display), False);
        sharedNext_ = 0;
    }
    std::uint32_t* const space = shared_ + sharedNext_;
    sharedNext_ += pixels;
    return space;
}

void X11Presenter::putBand(void* display, unsigned long window, const unsigned char* rows,
                           int stride, int x, int width, int height, int toX, int toY) {
    std::uint32_t* const start = bandSpace(display, width * height);
    std::uint32_t* out = start;
    for (int row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(rows + row * stride) + x;
        for (int i = 0; i < width; ++i) *out++ = in[i] | 0xff000000u;
    }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(start);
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
    if (shared_ == nullptr) {
        XPutImage(static_cast<Display*>(display), window, static_cast<GC>(gc_), &image, 0, 0, toX,
                  toY, static_cast<unsigned>(width), static_cast<unsigned>(height));
        return;
    }
    XShmSegmentInfo info = segmentInfo(sharedSegment_, sharedId_, shared_);
    image.obdata = reinterpret_cast<char*>(&info);
    XShmPutImage(static_cast<Display*>(display), window, static_cast<GC>(gc_), &image, 0, 0, toX,
                 toY, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
}

void X11Presenter::forgetWindow() {
    if (shared_ != nullptr) {
        XShmSegmentInfo info = segmentInfo(sharedSegment_, sharedId_, shared_);
        XShmDetach(static_cast<Display*>(display_), &info);
        shmdt(shared_);
        shared_ = nullptr;
        sharedId_ = -1;
        sharedSegment_ = 0;
    }
    if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
    gc_ = nullptr;
    window_ = 0;
    display_ = nullptr;
    depth_ = 0;
}

}  // namespace kelvorn::desktop

// Puts a frame's changed pixels straight on the view's X11 window.
//
// A GTK frame costs the same fraction of a millisecond however little
// changed: the frame clock's phases, a snapshot and a diff of the widget
// tree, a new target surface. The title's start prompt changes a strip of
// the screen 24 times a second, and those frames cost GTK several times what
// the strip itself does. Drawn here, the strip is one image request on GDK's
// own connection to the X server, ordered with everything GTK draws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace kelvorn {
class Damage;
}

namespace kelvorn::desktop {

class X11Presenter {
  public:
    X11Presenter() = default;
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;
    ~X11Presenter() { forgetWindow(); }

    // Draws the damaged pixels of `frame` where `view` shows them. False,
    // having drawn nothing, when it cannot: a display other than X11, a
    // window whose pixels are laid out unlike the frame's, the view not
    // mapped, or not the frame's size (a resize under way).
    bool present(GtkWidget* view, cairo_surface_t* frame, double scale, const Damage& damage);

    // The view's window is going away; the next present finds it again.
    void forgetWindow();

  private:
    void putBand(void* display, unsigned long window, const unsigned char* rows, int stride, int x,
                 int width, int height, int toX, int toY);

    // 256 kB of pixels: a band of rows of one damage rectangle at a time.
    std::vector<std::uint32_t> band_ = std::vector<std::uint32_t>(64 * 1024);
    // Xlib's types, kept opaque so that its macros stay out of the header.
    void* display_ = nullptr;
    void* gc_ = nullptr;  // none for a window whose pixels differ from the frame's
    int depth_ = 0;
    unsigned long window_ = 0;
};

}  // namespace kelvorn::desktop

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

    // Whether bands go to the server through shared memory, for tests.
    bool sharesMemory() const { return shared_ != nullptr; }

  private:
    void shareBands(void* gdkDisplay);
    std::uint32_t* bandSpace(void* display, int pixels);
    void putBand(void* display, unsigned long window, const unsigned char* rows, int stride, int x,
                 int width, int height, int toX, int toY);

    // A band of rows of one damage rectangle at a time: 256 kB of pixels.
    static constexpr int kBandPixels = 64 * 1024;
    // Bands follow one another through a ring the server reads from, four
    // bands long, so a frame seldom waits for the server to be done with one.
    static constexpr int kSharedPixels = 4 * kBandPixels;
    // The band on the socket, where the server cannot share memory (a remote
    // display, a server without MIT-SHM).
    std::vector<std::uint32_t> band_;
    // Or the System V segment of the ring.
    std::uint32_t* shared_ = nullptr;
    int sharedId_ = -1;
    unsigned long sharedSegment_ = 0;
    int sharedNext_ = 0;  // where the next band goes; all before it may be unread
    // Xlib's types, kept opaque so that its macros stay out of the header.
    void* display_ = nullptr;
    void* gc_ = nullptr;  // none for a window whose pixels differ from the frame's
    int depth_ = 0;
    unsigned long window_ = 0;
};

}  // namespace kelvorn::desktop

// Writes what an X screen shows as a PNG: the whole screen, or the part of it
// a rectangle covers. For the desktop's screenshots under a private X server,
// where nothing else can read the screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Checks the rectangle against the root window's size, fetches those pixels from the X server in
// one image, copies them into a cairo surface and lets cairo encode the file. Bad arguments exit
// with 2, a failing display, capture or write with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: screen_png FILE.png [X Y WIDTH HEIGHT]   (the screen of $DISPLAY)\n");
    return 2;
}

// Accepts 0 to 100000 with nothing after the digits: "12a" fails because parsing stops at the a,
// "" because nothing was parsed. On failure out keeps its value. The upper limit also keeps the
// sum of two results well inside an int.
bool wholeNumber(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "screen_png: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen{};
    XGetWindowAttributes(display, root, &screen);
    int x = 0, y = 0, width = screen.width, height = screen.height;
    if (argc == 6 && !(wholeNumber(argv[2], x) && wholeNumber(argv[3], y) &&
                       wholeNumber(argv[4], width) && wholeNumber(argv[5], height))) {
        XCloseDisplay(display);
        return usage();
    }
    // On a 640 wide screen, X 600 with WIDTH 40 passes and 41 is refused. XGetImage answers a
    // rectangle reaching outside with an X error, which by default ends the process.
    if (width == 0 || height == 0 || x + width > screen.width || y + height > screen.height) {
        std::fprintf(stderr, "screen_png: the rectangle is not inside the %dx%d screen\n",
                     screen.width, screen.height);
        XCloseDisplay(display);
        return 2;
    }
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "screen_png: the screen cannot be read\n");
        XCloseDisplay(display);
        return 1;
    }
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int row = 0; row < height; ++row) {
        // The stride counts bytes and may include padding, so each row starts from it and not from
        // width * 4.
        auto* line = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = 0; col < width; ++col)
            line[col] = static_cast<std::uint32_t>(XGetPixel(image, col, row) & 0xffffff);
    }
    // The pixels were written behind cairo's back, so it has to be told before it reads the
    // surface.
    cairo_surface_mark_dirty(png);
    const cairo_status_t written = cairo_surface_write_to_png(png, argv[1]);
    cairo_surface_destroy(png);
    XDestroyImage(image);
    XCloseDisplay(display);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "screen_png: %s: %s\n", argv[1], cairo_status_to_string(written));
        return 1;
    }
    return 0;
}

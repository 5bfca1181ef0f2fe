#include "x_display.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace kelvorn::testing {

// Xvfb picks a free display itself and writes its number to a pipe once it
// listens: tests started side by side can never share a display, as they
// could when each looked for a free number and then started a server on it.
std::optional<XServer> XServer::start(int width, int height,
                                      const std::vector<std::string>& options) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) return std::nullopt;
    int ready[2];
    if (pipe(ready) != 0) return std::nullopt;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string readyFd = std::to_string(ready[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that dies must not leave its server behind, nor a server
        // holding the test's output open, which keeps ctest waiting.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<const char*> arguments{"Xvfb", "-displayfd",   readyFd.c_str(), "-screen",
                                           "0",    screen.c_str(), "-nolisten",     "tcp"};
        for (const std::string& option : options) arguments.push_back(option.c_str());
        arguments.push_back(nullptr);
        execv("/usr/bin/Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&p, 1, 100) <= 0) continue;
        char chunk[16];
        const ssize_t n = read(ready[0], chunk, sizeof chunk);
        if (n <= 0) break;
        number.append(chunk, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    number.erase(number.find('\n'));
    return XServer(":" + number, pid);
}

// One object at a time owns the process: without the -1, destroying the moved-from object would
// stop the server under the new owner.
XServer::XServer(XServer&& other) noexcept : display_(std::move(other.display_)), pid_(other.pid_) {
    other.pid_ = -1;
}

XServer::~XServer() {
    // A pid of 0 or -1 must not reach kill, where it means a whole process group or every process
    // it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

namespace {

// X errors become failed calls instead of ending the test program.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// IsViewable asks that the window and all its ancestors are mapped; InputOutput leaves out
// input-only windows, which have no pixels.
bool viewable(Display* d, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable &&
           a.c_class == InputOutput;
}

// Depth first, a window before its children. A window with the right name that is not viewable
// does not end the search, which goes on below it.
unsigned long search(Display* d, Window w, const std::string& name) {
    char* wmName = nullptr;
    if (XFetchName(d, w, &wmName) != 0 && wmName != nullptr) {
        const bool match = name == wmName;
        XFree(wmName);
        if (match && viewable(d, w)) return w;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) found = search(d, children[i], name);
        if (children != nullptr) XFree(children);
    }
    return found;
}

}  // namespace

unsigned long findWindow(const std::string& display, const std::string& name) {
    XSetErrorHandler(ignoreErrors);
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return 0;
    // Window ids belong to the server, not to the connection, so the result stays good after the
    // close.
    const unsigned long found = search(d, DefaultRootWindow(d), name);
    XCloseDisplay(d);
    return found;
}

std::optional<Image> captureWindow(const std::string& display, unsigned long window, int x, int y,
                                   int width, int height) {
    XSetErrorHandler(ignoreErrors);
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return std::nullopt;
    // Read from the root window: what the screen shows at the window's place.
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    // Anything lying over the window is captured with it. A rectangle partly off the screen makes
    // the call fail, and the result is then empty.
    XImage* image = XGetImage(d, DefaultRootWindow(d), rootX, rootY, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::optional<Image> out;
    if (image != nullptr) {
        Image img{width, height, {}};
        img.pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col)
                img.pixels.push_back(XGetPixel(image, col, row) & 0xffffff);
        }
        XDestroyImage(image);
        out = std::move(img);
    }
    XCloseDisplay(d);
    return out;
}

double sameShare(const Image& a, const Image& b, int tolerance) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        bool close = true;
        // Blue, green and red in turn, each on its own. With tolerance 12, reds of 0x10 and 0x1c
        // (16 and 28) still match, while 0x10 and 0x1d do not.
        for (int shift : {0, 8, 16}) {
            const int ca = (a.pixels[i] >> shift) & 0xff, cb = (b.pixels[i] >> shift) & 0xff;
            close = close && std::abs(ca - cb) <= tolerance;
        }
        same += close ? 1 : 0;
    }
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

}  // namespace kelvorn::testing

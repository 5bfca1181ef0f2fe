// A private X server for a test, and what the test reads from it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvorn::testing {

// Xvfb on a free display number, stopped with the object; nothing when Xvfb is missing.
class XServer {
  public:
    // `options` go to Xvfb after its own.
    static std::optional<XServer> start(int width, int height,
                                        const std::vector<std::string>& options = {});
    XServer(XServer&& other) noexcept;
    ~XServer();
    const std::string& display() const { return display_; }

  private:
    XServer(std::string display, pid_t pid) : display_(std::move(display)), pid_(pid) {}
    std::string display_;
    pid_t pid_ = -1;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

// Share of pixels whose channels all lie within `tolerance`; 0 for images of
// different sizes.
double sameShare(const Image& a, const Image& b, int tolerance);

// The id of the top-level window whose name is `name`, or 0.
unsigned long findWindow(const std::string& display, const std::string& name);
// The window's pixels in the rectangle, as the X server holds them.
std::optional<Image> captureWindow(const std::string& display, unsigned long window, int x, int y,
                                   int width, int height);

}  // namespace kelvorn::testing

/*
 * Wires the headless services into one platform and drives them frame by frame. The constructor
 * picks storage and network from the options, then bundles references to its own members into the
 * object that services() returns, so those references hold only while this object lives. step()
 * advances game time, while settleNetwork() waits in real time and leaves the virtual clock alone.
 * Both deliver from the same notice queue.
 */
#include "platform/headless/headless_platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/assets/app_descriptor.hpp"
#include "platform/headless/polled_web_requests.hpp"
#include "platform/storage/directory_storage.hpp"
#include "platform/storage/memory_storage.hpp"

namespace kelvorn::headless {

namespace {

std::filesystem::path makeTemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvorn-headless-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable string, which
    // then holds the path.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

// Members are built in the order the class declares them, not the order listed here. The options
// come first, so the members after them read options_ and not the moved-from parameter.
HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)),
      audio_(clock_, options_.assets.generated),
      library_(options_.assets.assets, options_.assets.inkIndex()),
      compositor_(options_.device.screenResolutionX, options_.device.screenResolutionY) {
    if (options_.memoryStorage) {
        storage_ = std::make_unique<platform::MemoryStorage>(clock_);
    } else {
        storageDirectory_ = options_.storageDirectory;
        if (storageDirectory_.empty()) {
            storageDirectory_ = makeTemporaryDirectory();
            // Only a directory made here is removed at the end; one given in the options is kept.
            ownsStorageDirectory_ = true;
        }
        storage_ = std::make_unique<platform::DirectoryStorage>(storageDirectory_);
    }
    std::string descriptor = options_.appDescriptor;
    if (descriptor.empty()) descriptor = readAppDescriptor(options_.assets.assets);
    const bool iOS = options_.device.manufacturer.find("iOS") != std::string::npos;
    notifications_ = std::make_unique<HeadlessNotifications>(notices_, iOS, descriptor);
    if (options_.network) online_ = std::make_unique<PolledWebRequests>();
    // The two candidates are unrelated types, so one side is cast to the shared interface to give
    // the conditional a common type. Requests and page fetches make the same choice, so both are
    // online or both offline.
    platform::WebRequests& requests =
        online_ ? static_cast<platform::WebRequests&>(*online_) : offline_;
    platform::PageFetcher& pages =
        online_ ? static_cast<platform::PageFetcher&>(*online_) : offline_;
    webViews_ = std::make_unique<HeadlessWebViews>(notices_, pages, options_.webViewLimits);
    services_ = std::make_unique<platform::Platform>(
        platform::Platform{clock_, display_, lifecycle_, audio_, *storage_, *webViews_, browser_,
                           requests, *notifications_, options_.device});
}

HeadlessPlatform::~HeadlessPlatform() {
    // Emptied here, while the services, library and compositor still exist; after this body the
    // members start to be destroyed.
    stage_.removeChildren();
    if (ownsStorageDirectory_) {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(storageDirectory_, ignored);
    }
}

bool HeadlessPlatform::networkBusy() const {
    return online_ && online_->busy();
}

bool HeadlessPlatform::settleNetwork(std::chrono::milliseconds most) {
    using Clock = std::chrono::steady_clock;
    // Short rounds, so that a notice that starts another request is seen soon.
    constexpr std::chrono::milliseconds kRound{50};
    const Clock::time_point deadline = Clock::now() + most;
    for (;;) {
        notices_.deliver();
        // Tested after delivering, because a notice may start a request or post another notice.
        // With a limit of 0 there is still one delivery.
        if (!networkBusy() && notices_.empty()) return true;
        // Rounded up, so a remaining 0.4 ms waits 1 ms instead of counting as expired. With 120 ms
        // left and no answers, the waits are at most 50, 50 and 20 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (online_) online_->pollWaiting(std::min(left, kRound));
    }
}

Rect HeadlessPlatform::visibleArea() const {
    const Point topLeft = compositor_.screenToDesign({0, 0});
    const Point bottomRight =
        compositor_.screenToDesign({static_cast<double>(compositor_.screenWidth()),
                                    static_cast<double>(compositor_.screenHeight())});
    // Corners mapped to (-40, 0) and (680, 960) give x -40, width 720 and height 960.
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

void HeadlessPlatform::step() {
    // The clock moves first, so that audio_.update() below ends sounds that run out within this
    // frame.
    clock_.advanceFrame();
    if (online_) online_->poll();
    notices_.deliver();
    audio_.update();
    if (display_.frameRate() <= 0) return;
    stage_.runFrame(options_.render ? &compositor_ : nullptr);
}

bool HeadlessPlatform::screenshot(const std::string& path) {
    // Renders on its own, so a picture can be taken even when step() runs the stage without a
    // compositor.
    compositor_.render(stage_);
    return compositor_.writePng(path);
}

}  // namespace kelvorn::headless

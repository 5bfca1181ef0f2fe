// The headless platform: every service the core may ask for, with a virtual
// clock, a logging audio device, storage in a directory and a chosen device
// profile. step() runs one display frame the way a device would.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/asset_paths.hpp"
#include "platform/headless/headless_audio.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/headless/headless_web_views.hpp"
#include "platform/headless/virtual_clock.hpp"
#include "runtime/compositor.hpp"
#include "runtime/library.hpp"
#include "runtime/platform/platform.hpp"
#include "runtime/stage.hpp"

namespace kelvorn::headless {

struct HeadlessOptions {
    std::filesystem::path
        storageDirectory;  // empty: a fresh temporary directory, removed at the end
    // Private storage in memory instead of a directory: nothing touches the
    // disk, and nothing is kept after the run.
    bool memoryStorage = false;
    platform::DeviceInfo device;
    bool render = true;  // composite every frame (screenshots work either way)
    AssetPaths assets;
    // The app descriptor; empty reads assets/app.xml.
    std::string appDescriptor;
    // Real web requests (to a service on this machine) instead of none.
    bool network = false;
    WebViewLimits webViewLimits;
};

class HeadlessPlatform {
  public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform();
    // Whether real requests or page fetches are still on their way.
    bool networkBusy() const;
    // Lets the network answer between two frames, without running any:
    // waits for answers and delivers them, and the notices pending, until
    // nothing is on its way or `most` has passed in real time. Returns
    // whether the network is quiet. A script that waits so sees the same
    // frames whether the service answers in a millisecond or a second.
    bool settleNetwork(std::chrono::milliseconds most);

    platform::Platform& services() { return *services_; }
    Stage& stage() { return stage_; }
    Library& library() { return library_; }
    VirtualClock& clock() { return clock_; }
    HeadlessAudio& audio() { return audio_; }
    HeadlessLifecycle& lifecycle() { return lifecycle_; }
    HeadlessDisplay& display() { return display_; }
    RecordingBrowser& browser() { return browser_; }
    HeadlessWebViews& webViews() { return *webViews_; }
    // The part of the design area the screen shows, in design units (the
    // screen's shape decides how far beyond 640 x 960 it reaches).
    Rect visibleArea() const;
    HeadlessNotifications& notifications() { return *notifications_; }
    NoticeQueue& notices() { return notices_; }
    // Empty with storage in memory.
    const std::filesystem::path& storageDirectory() const { return storageDirectory_; }
    platform::Storage& storage() { return *storage_; }
    const AssetPaths& assets() const { return options_.assets; }

    // One display frame: the clock moves 1/24 s, pending notices are
    // delivered, finished sounds end, and unless the frame rate is 0 the
    // stage ticks (and is drawn when rendering is on).
    void step();
    // Draws the current frame and writes it as PNG.
    bool screenshot(const std::string& path);

  private:
    HeadlessOptions options_;
    std::filesystem::path storageDirectory_;
    bool ownsStorageDirectory_ = false;
    VirtualClock clock_;
    HeadlessDisplay display_;
    HeadlessLifecycle lifecycle_;
    HeadlessAudio audio_;
    NoticeQueue notices_;
    std::unique_ptr<platform::Storage> storage_;
    RecordingBrowser browser_;
    UnavailableWebRequests offline_{notices_};
    std::unique_ptr<class PolledWebRequests> online_;
    std::unique_ptr<HeadlessWebViews> webViews_;
    std::unique_ptr<HeadlessNotifications> notifications_;
    std::unique_ptr<platform::Platform> services_;
    Library library_;
    Stage stage_{clock_};
    Compositor compositor_;
};

}  // namespace kelvorn::headless

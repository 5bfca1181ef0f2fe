/*
 * Holds one process-wide CurlGlobal and builds the audio, web request and browser services as a
 * set. The set owns them, while the view it hands out carries only references and a pump that
 * works the audio, so the set must outlive every view.
 */
#include "platform/desktop/desktop_services.hpp"

#include "platform/curl/curl_global.hpp"
#include "platform/curl/curl_web_requests.hpp"
#include "platform/curl/glib_curl_driver.hpp"
#include "platform/desktop/audio/sdl_audio.hpp"
#include "platform/desktop/browser/desktop_browser.hpp"

namespace kelvorn::desktop {

using platform::CurlGlobal;
using platform::CurlWebRequests;
using platform::GlibCurlDriver;

namespace {
std::unique_ptr<CurlGlobal>& curlGlobal() {
    static std::unique_ptr<CurlGlobal> global;
    return global;
}
}  // namespace

ServicesGlobal::ServicesGlobal() {
    curlGlobal() = std::make_unique<CurlGlobal>();
}
ServicesGlobal::~ServicesGlobal() {
    curlGlobal().reset();
}

struct DesktopServiceSet::Parts {
    explicit Parts(const std::string& soundRoot) : audio(soundRoot) {}
    SdlAudio audio;
    // Stands before the driver, which is built on a reference to it; members die in reverse order,
    // so the driver goes first.
    CurlWebRequests requests;
    // Watches libcurl's sockets from the GLib main loop only while transfers run.
    GlibCurlDriver driver{requests};
    DesktopBrowser browser;
};

DesktopServiceSet::DesktopServiceSet(const std::string& soundRoot)
    : parts_(std::make_unique<Parts>(soundRoot)) {}
DesktopServiceSet::~DesktopServiceSet() = default;

DesktopServices DesktopServiceSet::view() {
    return {parts_->audio, parts_->requests, parts_->browser, [this] { parts_->audio.pump(); }};
}

}  // namespace kelvorn::desktop

#include "platform/headless/headless_platform.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/headless/polled_web_requests.hpp"
#include "platform/storage/directory_storage.hpp"

namespace kelvorn::headless {

namespace {

std::filesystem::path makeTemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvorn-headless-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)),
      audio_(clock_, options_.assets.generated),
      library_(options_.assets.assets),
      compositor_(options_.device.screenResolutionX, options_.device.screenResolutionY) {
    storageDirectory_ = options_.storageDirectory;
    if (storageDirectory_.empty()) {
        storageDirectory_ = makeTemporaryDirectory();
        ownsStorageDirectory_ = true;
    }
    storage_ = std::make_unique<platform::DirectoryStorage>(storageDirectory_);
    std::string descriptor = options_.appDescriptor;
    if (descriptor.empty()) {
        std::ifstream in(std::filesystem::path(options_.assets.assets) / "app.xml");
        descriptor.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const bool iOS = options_.device.manufacturer.find("iOS") != std::string::npos;
    notifications_ = std::make_unique<HeadlessNotifications>(notices_, iOS, descriptor);
    if (options_.network) online_ = std::make_unique<PolledWebRequests>();
    platform::WebRequests& requests =
        online_ ? static_cast<platform::WebRequests&>(*online_) : offline_;
    services_ = std::make_unique<platform::Platform>(
        platform::Platform{clock_, display_, lifecycle_, audio_, *storage_, webViews_, browser_,
                           requests, *notifications_, options_.device});
}

HeadlessPlatform::~HeadlessPlatform() {
    stage_.removeChildren();
    if (ownsStorageDirectory_) {
        std::error_code ignored;
        std::filesystem::remove_all(storageDirectory_, ignored);
    }
}

bool HeadlessPlatform::networkBusy() const {
    return online_ && online_->busy();
}

void HeadlessPlatform::step() {
    clock_.advanceFrame();
    if (online_) online_->poll();
    notices_.deliver();
    audio_.update();
    if (display_.frameRate() <= 0) return;
    stage_.runFrame(options_.render ? &compositor_ : nullptr);
}

bool HeadlessPlatform::screenshot(const std::string& path) {
    compositor_.render(stage_);
    return compositor_.writePng(path);
}

}  // namespace kelvorn::headless

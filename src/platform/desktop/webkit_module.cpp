#include "platform/desktop/webkit_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "runtime/debug_log.hpp"

namespace kelvorn::desktop {

namespace {

constexpr const char* kModuleFile = "libkelvorn-webkit.so";

// Only beside the binary (a build tree) or in the installed lib/kelvorn: no
// search path may put another library in its place.
std::filesystem::path modulePath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path beside = self.parent_path() / kModuleFile;
    if (fs::is_regular_file(beside, ec)) return beside;
    return self.parent_path().parent_path() / "lib" / "kelvorn" / kModuleFile;
}

}  // namespace

std::unique_ptr<WebWidgetMaker> loadWebKitModule() {
    const std::filesystem::path path = modulePath();
    if (path.empty()) {
        debugLog("web views: the game's own path is unknown; playing without them");
        return nullptr;
    }
    // Never unloaded: GLib's types, once registered, stay.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        debugLog(std::string("web views: ") + dlerror() + "; playing without them");
        return nullptr;
    }
    const auto make = reinterpret_cast<NewWebWidgetMaker>(dlsym(module, kNewWebWidgetMakerSymbol));
    if (make == nullptr) {
        debugLog("web views: " + path.string() + " has no " + kNewWebWidgetMakerSymbol);
        return nullptr;
    }
    return std::unique_ptr<WebWidgetMaker>(make());
}

}  // namespace kelvorn::desktop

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

// Nothing here touches GLib's types or the window: WebKit's widgets are made
// on the main loop.
NewWebWidgetMaker openModule(std::string& error) {
    const std::filesystem::path path = modulePath();
    if (path.empty()) {
        error = "the game's own path is unknown";
        return nullptr;
    }
    // Never unloaded: GLib's types, once registered, stay.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : path.string() + " does not load";
        return nullptr;
    }
    const auto entry = reinterpret_cast<NewWebWidgetMaker>(dlsym(module, kNewWebWidgetMakerSymbol));
    if (entry == nullptr) error = path.string() + " has no " + kNewWebWidgetMakerSymbol;
    return entry;
}

}  // namespace

WebKitModuleLoader::~WebKitModuleLoader() {
    if (thread_.joinable()) thread_.join();
    if (delivery_ != 0 && !delivered_) g_source_remove(delivery_);
}

void WebKitModuleLoader::start(Ready ready) {
    if (thread_.joinable() || delivered_) return;
    ready_ = std::move(ready);
    thread_ = std::thread([this] {
        entry_ = openModule(error_);
        delivery_ = g_idle_add(&WebKitModuleLoader::deliver, this);
    });
}

gboolean WebKitModuleLoader::deliver(gpointer self) {
    auto* loader = static_cast<WebKitModuleLoader*>(self);
    loader->delivered_ = true;
    loader->thread_.join();
    std::unique_ptr<WebWidgetMaker> maker;
    if (loader->entry_ != nullptr) maker.reset(loader->entry_());
    if (!maker) debugLog("web views: " + loader->error_ + "; playing without them");
    loader->ready_(std::move(maker));
    return G_SOURCE_REMOVE;
}

}  // namespace kelvorn::desktop

// kelvorn: the game in a desktop window.
#include <gtk/gtk.h>
#include <malloc.h>
#include <CLI/CLI.hpp>

#include <iostream>
#include <regex>

#include "platform/assets/size_option.hpp"
#include "platform/desktop/desktop_app.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "platform/desktop/session_bus_address.hpp"
#include "platform/desktop/session_bus_warnings.hpp"
#include "platform/storage/storage_directory.hpp"

namespace {

using namespace kelvorn;

}  // namespace

int main(int argc, char** argv) {
    // GTK's software renderer makes a window-sized buffer every frame. Served
    // by mmap, each one costs a page fault per 4 kB; kept on the heap, the
    // same memory is reused frame after frame.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // libcurl's global set-up must come before GTK and SDL start threads.
    desktop::ServicesGlobal global;

    desktop::keepSessionBusWarningsInTheDebugLog();
    desktop::forgetAnUnreachableSessionBus();

    // On machines without a GPU, GTK's cairo renderer draws the window for
    // about half the CPU of its software GL renderer.
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    // With cairo drawing the window GDK has no use for GL, yet it would set
    // GL up when it opens the display, a tenth of a second before the
    // first frame where GL runs in software.
    g_setenv("GDK_DEBUG", "gl-disable", FALSE);
    // The ads are small still pages. Handed to the window in shared memory,
    // they need no GL in WebKit's web process, which would otherwise load a
    // whole GL stack for them (about 60 MB where GL runs in software).
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

    CLI::App app{"kelvorn: grind buckwheat with a talking stone mill."};
    app.set_version_flag("--version", std::string("kelvorn ") + KELVORN_VERSION);
    std::string storage, screen, window;
    unsigned seed = 0;
    bool control = false;
    app.add_option("--storage", storage,
                   "Directory of the saved game (default: $XDG_DATA_HOME/kelvorn)");
    app.add_option("--screen", screen, "Simulate a phone screen of WxH pixels (layout only)");
    app.add_option("--window", window, "Window size WxH in logical pixels");
    app.add_option("--seed", seed, "Seed of the game's random numbers (default: from the clock)");
    app.add_flag("--control", control, "Read driver commands on standard input (for tests)");
    std::string record;
    app.add_option("--record", record,
                   "Write the session's touches and lifecycle notices to FILE as a driver "
                   "script that kelvorn-headless replays exactly");
    std::string service, pushService;
    app.add_option("--service", service,
                   "The web service at HOST:PORT (default: the built-in 127.0.0.1:8724)");
    app.add_option("--push-service", pushService,
                   "The push registration host HOST:PORT (default: 127.0.0.1:8725)");
    CLI11_PARSE(app, argc, argv);

    desktop::DesktopOptions options;
    options.storageDirectory =
        storage.empty() ? platform::desktopStorageDirectory() : std::filesystem::path(storage);
    if (!screen.empty()) {
        options.phoneScreen = parseSizeOption(screen);
        if (!options.phoneScreen) {
            std::cerr << "--screen: expected WxH in pixels, e.g. 1080x1920\n";
            return 2;
        }
    }
    if (!window.empty()) {
        const auto size = parseSizeOption(window);
        if (!size) {
            std::cerr << "--window: expected WxH, e.g. 540x810\n";
            return 2;
        }
        options.windowWidth = size->first;
        options.windowHeight = size->second;
    }
    options.seed = seed != 0 ? seed : static_cast<unsigned>(g_get_real_time());
    options.control = control;
    options.recordFile = record;
    options.domain = service;
    options.pushDomain = pushService;
    options.assets = findAssetPaths(argv[0]);

    if (!gtk_init_check()) {
        std::cerr << "kelvorn: no display to open a window on (set DISPLAY or WAYLAND_DISPLAY); "
                     "kelvorn-headless plays the game without one\n";
        return 3;
    }
    try {
        desktop::DesktopServiceSet services(options.assets.generated);
        return desktop::runDesktopApp(options, services.view(), argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kelvorn: " << e.what() << '\n';
        return 1;
    }
}

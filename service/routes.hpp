// The paths the service answers, on which listener, and what each one is.
#pragma once

#include <optional>
#include <string_view>

namespace kelvorn::service {

enum class Listener { Service, Push };

enum class Endpoint {
    Footer,        // the banner under every game scene, 100 units tall
    Interstitial,  // the 600 x 500 panel between scenes
    FullScreen,    // the 480 x 400 page of the full-screen ad
    Promotion,     // our own games, filling the promotion overlay
    Install,       // the one-time install ping
    PushRegist,    // a device token for remote notifications
};

struct Route {
    std::string_view path;
    Listener listener;
    Endpoint endpoint;
};

inline constexpr Route kRoutes[] = {
    {"/ad/kelvorn/kelvorn_fotter.php", Listener::Service, Endpoint::Footer},
    {"/ad/kelvorn/kelvorn_600_500.php", Listener::Service, Endpoint::Interstitial},
    {"/app_cm/300x250_disp_ver2.php", Listener::Service, Endpoint::FullScreen},
    {"/prof/index_ver3.php", Listener::Service, Endpoint::Promotion},
    {"/install/kelvorn_install.php", Listener::Service, Endpoint::Install},
    {"/APN/regist.php", Listener::Push, Endpoint::PushRegist},
};

// The endpoint at `path` on `listener`, or nothing (a 404).
std::optional<Endpoint> endpointAt(Listener listener, std::string_view path);

// True for the endpoints whose answer is a page shown in a web view, which
// must carry a title the game can judge.
bool isPage(Endpoint endpoint);

// True for the endpoints that keep what they are sent (the install ping and
// push registrations).
bool records(Endpoint endpoint);

}  // namespace kelvorn::service

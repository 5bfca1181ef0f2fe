// The build settings the shell holds and passes on. They are compiled in:
// the game has no configuration file, command line or environment variable.
#pragma once

namespace kelvorn::game::settings {

// The maker's web service; every server URL is plain HTTP to this host. The
// service we ship listens here on the player's own machine.
inline constexpr const char* domain = "127.0.0.1:8724";
// The push registration service, a second host.
inline constexpr const char* pushDomain = "127.0.0.1:8725";
inline constexpr int appID = 24;
inline constexpr const char* appName = "kelvorn";
inline constexpr const char* vNo = "2.0.0";
inline constexpr const char* push_app_id = "jp.kelvorn.kelvorn";
inline constexpr const char* push_client_id = "1";
// The ad network that serves into our ad pages. Its click addresses carry
// this marker and may run through the ad's own web view; its home page (under
// either scheme) never counts as one of them.
inline constexpr const char* adNetworkMarker = "adnet-click";
inline constexpr const char* adNetworkHome = "adnet.example/";

}  // namespace kelvorn::game::settings

// What each path accepts in its query. Every key must be given once, no other
// key may appear, and each value must fit its rule; anything else is refused
// with a short reason naming the key, never echoing the value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvorn::service {

// The footer, interstitial and full-screen pages.
struct PageQuery {
    int app_id = 0;
    std::string v_no;
    int airVer = 0;
    int xram = 0;
};

// The promotion page: the page keys and the size of the view to fill.
struct PromotionQuery {
    PageQuery page;
    int width = 0;
    int height = 0;
};

struct InstallQuery {
    int ram = 0;
    int os = 0;
};

struct RegistQuery {
    std::string registration_id;
    std::string app_id;
    std::string client_id;
    std::string apn_div;
};

template <class T>
struct Checked {
    std::optional<T> value;
    std::string refusal;  // set exactly when value is not
};

// Each takes the raw query, the part of the target after "?".
Checked<PageQuery> checkPageQuery(std::string_view rawQuery);
Checked<PromotionQuery> checkPromotionQuery(std::string_view rawQuery);
Checked<InstallQuery> checkInstallQuery(std::string_view rawQuery);
Checked<RegistQuery> checkRegistQuery(std::string_view rawQuery);

// The form of an app version, also used for the versions told on the command
// line that get no ads.
bool isVersionText(std::string_view text);

}  // namespace kelvorn::service

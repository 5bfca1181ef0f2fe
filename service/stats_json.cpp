/*
 * Builds the statistics JSON from a Recorded in one pass without keeping state. Each row's time
 * goes through isoTime and each registration id through shortenedToken before it enters the tree,
 * so no long token is printed whole. Rows stay in the order the store gave them.
 */
#include "service/stats_json.hpp"

#include <fmt/format.h>

#include <chrono>

namespace kelvorn::service {

std::string shortenedToken(std::string_view token) {
    // At eight characters the two ends would join up to the whole token, so only its length shows;
    // "abcdefghijkl" becomes "abcd...ijkl".
    if (token.size() <= 8) return std::string(token.size(), '*');
    return std::string(token.substr(0, 4)) + "..." + std::string(token.substr(token.size() - 4));
}

std::string isoTime(std::int64_t unixMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds{unixMs}};
    // floor rounds down even before 1970, which keeps the clock part non-negative: -1 ms gives
    // 1969-12-31T23:59:59.999Z.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

nlohmann::json statsJson(const Recorded& recorded) {
    nlohmann::json installs = nlohmann::json::array();
    for (const auto& ping : recorded.recentInstalls) {
        installs.push_back(
            {{"time", isoTime(ping.receivedMs)}, {"ram", ping.ram}, {"os", ping.os}});
    }
    nlohmann::json registrations = nlohmann::json::array();
    for (const auto& registration : recorded.recentRegistrations) {
        registrations.push_back({{"time", isoTime(registration.receivedMs)},
                                 {"registration_id", shortenedToken(registration.registration_id)},
                                 {"app_id", registration.app_id},
                                 {"client_id", registration.client_id},
                                 {"apn_div", registration.apn_div}});
    }
    // The counts cover all rows, "recent" only those fetched; 10 installs with 4 on iOS give
    // "other" 6.
    return {
        {"installs",
         {{"count", recorded.installCount},
          {"ios", recorded.iosInstallCount},
          {"other", recorded.installCount - recorded.iosInstallCount},
          {"recent", installs}}},
        {"registrations", {{"count", recorded.registrationCount}, {"recent", registrations}}},
    };
}

}  // namespace kelvorn::service

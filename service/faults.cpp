/*
 * Turns fault settings into values and finds the faults that apply to a request path. One table of
 * names serves both parsing and printing, so the two agree. Slowness is looked up apart from the
 * other faults, so one path can be both delayed and given a fault.
 */
#include "service/faults.hpp"

#include <array>
#include <utility>

namespace kelvorn::service {

namespace {

constexpr std::array<std::pair<FaultMode, std::string_view>, 5> kNames = {{
    {FaultMode::Slow, "slow"},
    {FaultMode::NotFound, "404"},
    {FaultMode::ServerError, "500"},
    {FaultMode::NoAd, "no-ad"},
    {FaultMode::Drop, "drop"},
}};

bool applies(const Fault& fault, std::string_view path) {
    return path.starts_with(fault.pathPrefix);
}

}  // namespace

std::optional<Fault> parseFault(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    // "slow" alone is valid, but "slow:" is refused, since a colon must be followed by a path.
    if (colon != std::string_view::npos && !prefix.starts_with('/')) return std::nullopt;
    for (const auto& [mode, modeName] : kNames) {
        if (name == modeName) return Fault{mode, std::string(prefix)};
    }
    return std::nullopt;
}

std::string_view faultModeName(FaultMode mode) {
    for (const auto& [each, name] : kNames) {
        if (each == mode) return name;
    }
    return "?";
}

bool FaultPlan::slows(std::string_view path) const {
    for (const auto& fault : faults) {
        if (fault.mode == FaultMode::Slow && applies(fault, path)) return true;
    }
    return false;
}

std::optional<FaultMode> FaultPlan::answerFault(std::string_view path) const {
    // The order of the list decides: with "404:/ad/" before "500", paths under /ad/ get the 404
    // and others the 500.
    for (const auto& fault : faults) {
        if (fault.mode != FaultMode::Slow && applies(fault, path)) return fault.mode;
    }
    return std::nullopt;
}

}  // namespace kelvorn::service

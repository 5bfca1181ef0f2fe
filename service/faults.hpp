// Faults the service can be told to show, so that the game's handling of a
// bad network and a bad service can be tried against the real thing.
//
//   slow     every answer waits (the delay is a flag of its own)
//   404      a not-found page
//   500      a server-error page
//   no-ad    pages come back as empty slots (pings are still recorded)
//   drop     the connection is cut after the headers, before any body
//
// Each may be limited to paths starting with a prefix: "slow:/app_cm/".
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::service {

enum class FaultMode { Slow, NotFound, ServerError, NoAd, Drop };

struct Fault {
    FaultMode mode = FaultMode::Slow;
    std::string pathPrefix;  // empty: every path of both listeners
};

// "MODE" or "MODE:/path-prefix"; nothing when the text is neither.
std::optional<Fault> parseFault(std::string_view text);

std::string_view faultModeName(FaultMode mode);

struct FaultPlan {
    std::vector<Fault> faults;
    std::chrono::milliseconds slowDelay{0};

    bool slows(std::string_view path) const;
    // The first fault other than slowness that applies to `path`.
    std::optional<FaultMode> answerFault(std::string_view path) const;
};

}  // namespace kelvorn::service

/*
 * Finds endpoints by exact, case-sensitive path and listener together, and tells pages from
 * endpoints that record.
 */
#include "service/routes.hpp"

namespace kelvorn::service {

std::optional<Endpoint> endpointAt(Listener listener, std::string_view path) {
    for (const auto& route : kRoutes) {
        if (route.listener == listener && route.path == path) return route.endpoint;
    }
    return std::nullopt;
}

bool isPage(Endpoint endpoint) {
    // A new endpoint counts as a page unless it is added to records.
    return !records(endpoint);
}

bool records(Endpoint endpoint) {
    return endpoint == Endpoint::Install || endpoint == Endpoint::PushRegist;
}

}  // namespace kelvorn::service

// Turns one request (listener, path, raw query) into the answer to send:
// finds the endpoint, applies the configured faults, checks the query and
// records what is to be kept. Free of any HTTP library, so the listeners stay
// thin.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "service/faults.hpp"
#include "service/routes.hpp"
#include "service/store.hpp"

namespace kelvorn::service {

// The methods that reach the responder; the listeners refuse all others.
enum class Method { Get, Head };

struct Answer {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    bool drop = false;  // cut the connection instead of sending the body
};

struct ResponderSettings {
    FaultPlan faults;
    // App versions whose ad slots get the no-ad page, which also keeps the
    // game from showing interstitials for the whole run.
    std::set<std::string, std::less<>> noAdVersions;
};

class Responder {
  public:
    using Clock = std::function<std::int64_t()>;  // Unix time in milliseconds

    Responder(Store& store, ResponderSettings settings, Clock clock = systemClockMs);

    // Safe to call from many threads at once. Slowness is the caller's to
    // apply (see FaultPlan::slows), since only the caller knows how to wait
    // without holding up a shutdown.
    Answer answer(Method method, Listener listener, std::string_view path,
                  std::string_view rawQuery) const;

    const ResponderSettings& settings() const { return settings_; }

    static std::int64_t systemClockMs();

  private:
    Answer page(Endpoint endpoint, std::string_view path, std::string_view rawQuery) const;
    Answer install(std::string_view rawQuery) const;
    Answer regist(std::string_view rawQuery) const;

    Store& store_;
    ResponderSettings settings_;
    Clock clock_;
};

}  // namespace kelvorn::service

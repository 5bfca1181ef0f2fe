// One step of a web view's page load: a GET that answers a redirect with
// where it leads instead of following it, so that the view can report each
// hop as a browser does and stop where it is told to.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "runtime/platform/web_request.hpp"

namespace kelvorn::platform {

struct PageLimits {
    std::chrono::milliseconds timeout{15'000};  // from connecting to the last byte
    std::size_t maxBodyBytes = 0;               // a longer body ends in an error
};

struct PageAnswer {
    int status = 0;
    std::string contentType;  // as the server sent it; empty when it sent none
    std::string redirectTo;   // for a redirect with a Location: that address, made absolute
    std::string body;
};

struct PageHandlers {
    std::function<void(const PageAnswer&)> onAnswer;
    std::function<void(const std::string& reason)> onError;
};

class PageFetcher {
  public:
    virtual ~PageFetcher() = default;
    // Every answer, whatever its status, reaches onAnswer; only a missing or
    // cut-off one is an error. Exactly one handler runs, on the game thread,
    // after the call has returned.
    virtual RequestId fetchPage(const std::string& address, const PageLimits& limits,
                                PageHandlers handlers) = 0;
    // Drops the request; none of its handlers will run.
    virtual void cancel(RequestId request) = 0;
};

}  // namespace kelvorn::platform

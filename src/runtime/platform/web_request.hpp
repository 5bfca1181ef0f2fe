// Web requests: GET with a query string, answered between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kelvorn::platform {

struct WebResponse {
    int status = 0;  // HTTP status; 0 when no answer arrived
    std::string body;
};

struct WebRequestHandlers {
    std::function<void(const WebResponse&)> onComplete;
    std::function<void(const std::string& reason)> onError;
};

using RequestId = std::uint64_t;

class WebRequests {
  public:
    virtual ~WebRequests() = default;
    // `address` includes the query string. Exactly one handler runs, on the
    // game thread, after the call has returned.
    virtual RequestId get(const std::string& address, WebRequestHandlers handlers) = 0;
    virtual void cancel(RequestId request) = 0;
};

}  // namespace kelvorn::platform

// Real web requests for the headless platform: libcurl's transfers, polled
// between frames without waiting, so a script can talk to a real service
// while the game's own time stays virtual. The web views' page fetches run
// on the same transfers.
#pragma once

#include <chrono>
#include <map>

#include "platform/curl/curl_global.hpp"
#include "platform/curl/curl_web_requests.hpp"
#include "platform/curl/page_fetch.hpp"

namespace kelvorn::headless {

class PolledWebRequests final : public platform::WebRequests, public platform::PageFetcher {
  public:
    PolledWebRequests();
    platform::RequestId get(const std::string& address,
                            platform::WebRequestHandlers handlers) override {
        return requests_.get(address, std::move(handlers));
    }
    platform::RequestId fetchPage(const std::string& address, const platform::PageLimits& limits,
                                  platform::PageHandlers handlers) override {
        return requests_.fetchPage(address, limits, std::move(handlers));
    }
    void cancel(platform::RequestId request) override { requests_.cancel(request); }

    // Moves the transfers on by what the sockets have ready now; answers
    // that are complete reach their handlers from here.
    void poll() { pollWaiting(std::chrono::milliseconds::zero()); }
    // As poll(), but first waits up to `most` for a socket or libcurl's timer.
    void pollWaiting(std::chrono::milliseconds most);
    bool busy() const { return requests_.busy(); }

  private:
    void timeoutChanged();

    platform::CurlGlobal global_;
    platform::CurlWebRequests requests_;
    std::map<int, int> sockets_;  // fd -> events wanted
    std::chrono::steady_clock::time_point timeoutDue_ =
        std::chrono::steady_clock::time_point::max();
};

}  // namespace kelvorn::headless

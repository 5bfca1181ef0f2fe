// Web requests on libcurl's multi interface, without threads of its own.
//
// The main loop drives the transfers: it watches the sockets libcurl names
// through the socket hook, waits at most timeoutMs() and then calls
// onSocket() or onTimeout(). Completion and error handlers run from those
// two calls, so always on the main loop's thread and never inside get().
// While nothing is in flight no socket is watched and timeoutMs() is -1, so
// an idle game never wakes up for the network. GlibCurlDriver does all of
// this for a GLib main context.
//
// Only GET, only http: and https: (redirects included); anything else ends
// in an error notice. Requests keep no cookies and no cache. Page fetches
// (page_fetch.hpp) run on the same transfers but stop at a redirect. A
// CurlGlobal must exist while this object is used.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/curl/page_fetch.hpp"
#include "runtime/platform/web_request.hpp"

typedef void CURLM;

namespace kelvorn::platform {

class CurlWebRequests final : public platform::WebRequests, public platform::PageFetcher {
  public:
    // Readiness of a socket, as the main loop reports it and as libcurl asks for it.
    enum SocketEvents : int { kRead = 1, kWrite = 2, kFailed = 4 };

    struct LoopHooks {
        // Start, change or, with events 0, stop watching `fd` for `events`.
        std::function<void(int fd, int events)> watchSocket;
        // timeoutMs() has changed; the main loop should ask it again.
        std::function<void()> timeoutChanged;
    };

    static constexpr std::chrono::milliseconds kDefaultTimeout{15'000};
    // Answers larger than this are dropped with an error: the game's answers
    // are a few bytes, so a huge one is a fault, not data.
    static constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;

    CurlWebRequests();
    ~CurlWebRequests() override;
    CurlWebRequests(const CurlWebRequests&) = delete;
    CurlWebRequests& operator=(const CurlWebRequests&) = delete;

    platform::RequestId get(const std::string& address,
                            platform::WebRequestHandlers handlers) override;
    platform::RequestId fetchPage(const std::string& address, const platform::PageLimits& limits,
                                  platform::PageHandlers handlers) override;
    // Drops the request or page fetch; none of its handlers will run.
    void cancel(platform::RequestId request) override;

    // Time allowed for each later request, from connecting to the last byte.
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // --- Main-loop side ------------------------------------------------------
    void setLoopHooks(LoopHooks hooks);
    // Milliseconds until onTimeout() is due: 0 = now, -1 = not at all.
    int timeoutMs() const;
    void onSocket(int fd, int events);
    void onTimeout();
    // Requests in flight or notices not yet delivered.
    bool busy() const { return !transfers_.empty() || !finished_.empty(); }

  private:
    struct Transfer;
    struct MultiCleanup {
        void operator()(CURLM* multi) const;
    };
    struct Fetch {
        bool followRedirects = true;
        std::chrono::milliseconds timeout;
        std::size_t maxBodyBytes = kMaxBodyBytes;
    };
    struct Finished {
        platform::RequestId id;
        platform::PageHandlers handlers;
        std::optional<platform::PageAnswer> answer;  // empty on error
        std::string reason;
    };

    static int onSocketInterest(void* easy, int fd, int what, void* self, void* socketData);
    static int onTimerChange(CURLM* multi, long timeoutMs, void* self);
    platform::RequestId start(const std::string& address, const Fetch& fetch,
                              platform::PageHandlers handlers);
    void fail(platform::RequestId id, platform::PageHandlers handlers, std::string reason);
    void collectDone();
    void deliver();

    std::unique_ptr<CURLM, MultiCleanup> multi_;
    LoopHooks hooks_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::optional<std::chrono::steady_clock::time_point> curlDeadline_;
    std::map<platform::RequestId, std::unique_ptr<Transfer>> transfers_;
    std::deque<Finished> finished_;
    platform::RequestId nextId_ = 1;
};

}  // namespace kelvorn::platform

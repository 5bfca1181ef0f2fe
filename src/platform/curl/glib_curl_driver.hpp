// Drives a CurlWebRequests from a GLib main context: one fd source per
// socket libcurl names, one timeout source while libcurl wants a timer or
// notices wait. Nothing is attached while no request runs, so the idle main
// loop never wakes for the network.
#pragma once

#include <glib.h>

#include <cstddef>
#include <map>
#include <memory>

#include "platform/curl/curl_web_requests.hpp"

namespace kelvorn::platform {

class GlibCurlDriver {
  public:
    // `context` null means the thread's default main context. The driver
    // must not outlive `requests`.
    explicit GlibCurlDriver(CurlWebRequests& requests, GMainContext* context = nullptr);
    ~GlibCurlDriver();
    GlibCurlDriver(const GlibCurlDriver&) = delete;
    GlibCurlDriver& operator=(const GlibCurlDriver&) = delete;

    // What is attached right now, for diagnostics and tests.
    std::size_t watchedSockets() const { return sockets_.size(); }
    bool timerArmed() const { return timer_ != nullptr; }

  private:
    struct SourceDrop {
        void operator()(GSource* source) const;
    };
    using Source = std::unique_ptr<GSource, SourceDrop>;

    static gboolean onFd(gint fd, GIOCondition condition, gpointer self);
    static gboolean onTimer(gpointer self);
    void watch(int fd, int events);
    void rearm();

    CurlWebRequests& requests_;
    GMainContext* context_;
    std::map<int, Source> sockets_;
    Source timer_;
};

}  // namespace kelvorn::platform

/*
 * Connects CurlWebRequests to a GLib main context. The hooks keep one source per watched socket
 * and at most one timer, and the sources' callbacks pass events to the requests and then rearm the
 * timer. Hooks and sources hold `this`, so the driver must not move, and the requests must outlive
 * it.
 */
#include "platform/curl/glib_curl_driver.hpp"

#include <glib-unix.h>

namespace kelvorn::platform {

void GlibCurlDriver::SourceDrop::operator()(GSource* source) const {
    // Safe from inside the source's own callback: GLib holds a reference
    // while it dispatches.
    g_source_destroy(source);
    // Destroying only detaches the source from its context; our own reference is given up
    // separately.
    g_source_unref(source);
}

GlibCurlDriver::GlibCurlDriver(CurlWebRequests& requests, GMainContext* context)
    : requests_(requests), context_(context) {
    requests_.setLoopHooks(
        {[this](int fd, int events) { watch(fd, events); }, [this] { rearm(); }});
    // The hooks report later changes only, and requests may already be waiting.
    rearm();
}

GlibCurlDriver::~GlibCurlDriver() {
    requests_.setLoopHooks({});
}

void GlibCurlDriver::watch(int fd, int events) {
    // A change of events replaces the source, so a socket never has two.
    sockets_.erase(fd);
    if (events == 0) return;
    // Errors and hang-ups are watched too, so libcurl hears of a broken connection whichever
    // direction it awaits.
    const int condition = ((events & CurlWebRequests::kRead) ? G_IO_IN : 0) |
                          ((events & CurlWebRequests::kWrite) ? G_IO_OUT : 0) | G_IO_ERR | G_IO_HUP;
    Source source(g_unix_fd_source_new(fd, static_cast<GIOCondition>(condition)));
    g_source_set_callback(source.get(), G_SOURCE_FUNC(&GlibCurlDriver::onFd), this, nullptr);
    g_source_attach(source.get(), context_);
    sockets_.emplace(fd, std::move(source));
}

void GlibCurlDriver::rearm() {
    timer_.reset();
    const int ms = requests_.timeoutMs();
    if (ms < 0) return;
    timer_.reset(g_timeout_source_new(static_cast<guint>(ms)));
    g_source_set_callback(timer_.get(), &GlibCurlDriver::onTimer, this, nullptr);
    g_source_attach(timer_.get(), context_);
}

gboolean GlibCurlDriver::onFd(gint fd, GIOCondition condition, gpointer self) {
    auto* me = static_cast<GlibCurlDriver*>(self);
    const int events = ((condition & G_IO_IN) ? CurlWebRequests::kRead : 0) |
                       ((condition & G_IO_OUT) ? CurlWebRequests::kWrite : 0) |
                       ((condition & (G_IO_ERR | G_IO_HUP)) ? CurlWebRequests::kFailed : 0);
    me->requests_.onSocket(fd, events);
    // Delivered notices may have left nothing to wait for, or something new.
    me->rearm();
    // If watch() replaced or dropped this source meanwhile, it is already destroyed and this
    // result does not revive it.
    return G_SOURCE_CONTINUE;
}

gboolean GlibCurlDriver::onTimer(gpointer self) {
    auto* me = static_cast<GlibCurlDriver*>(self);
    // Dropped before the call, since onTimeout() can reach rearm() through the hook and store a
    // new timer; G_SOURCE_REMOVE below concerns the old one only.
    me->timer_.reset();
    me->requests_.onTimeout();
    me->rearm();
    return G_SOURCE_REMOVE;
}

}  // namespace kelvorn::platform

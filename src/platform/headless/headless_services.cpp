/*
 * Stands in for device services by recording what is asked and answering through handlers.
 * Lifecycle events, raised notifications and status notices call their handlers at once. Offline
 * errors and the device token go through the notice queue instead, so the caller has its return
 * value before the answer comes. Those queued notices point back at their service, which must
 * still exist when the queue delivers.
 */
#include "platform/headless/headless_services.hpp"

#include <algorithm>

#include "platform/logging/address_for_log.hpp"
#include "platform/web/browsable_address.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

void HeadlessLifecycle::activate() {
    if (handlers_.onActivate) handlers_.onActivate();
}

void HeadlessLifecycle::deactivate() {
    if (handlers_.onDeactivate) handlers_.onDeactivate();
}

void HeadlessLifecycle::exit() {
    // The handler runs before ended_ is set, so it still sees ended() as false unless endProcess()
    // was called earlier.
    if (handlers_.onExit) handlers_.onExit();
    ended_ = true;
}

bool RecordingBrowser::open(const std::string& address) {
    const platform::BrowsableAddress checked = platform::checkBrowsable(address);
    if (checked.ok) {
        debugLog("browser: open " + platform::addressForLog(checked.address));
    } else {
        debugLog("browser: refused " + platform::addressForLog(address) + " (" + checked.refusal +
                 ")");
    }
    // Refused addresses are recorded too, and in the form the caller gave, not the checked one.
    requests_.push_back({address, checked.ok});
    return checked.ok;
}

std::vector<RecordingBrowser::Request> RecordingBrowser::takeNewRequests() {
    // The full history stays in requests_, and taken_ marks how far earlier calls got: after 3
    // requests a call returns 3, and after 2 more the next returns just those 2.
    std::vector<Request> fresh(requests_.begin() + static_cast<std::ptrdiff_t>(taken_),
                               requests_.end());
    taken_ = requests_.size();
    return fresh;
}

platform::RequestId UnavailableWebRequests::get(const std::string& address,
                                                platform::WebRequestHandlers handlers) {
    return failLater(address, std::move(handlers.onError));
}

platform::RequestId UnavailableWebRequests::fetchPage(const std::string& address,
                                                      const platform::PageLimits&,
                                                      platform::PageHandlers handlers) {
    return failLater(address, std::move(handlers.onError));
}

platform::RequestId UnavailableWebRequests::failLater(
    const std::string& address, std::function<void(const std::string&)> onError) {
    const platform::RequestId id = next_++;
    debugLog("request: " + platform::addressForLog(address) + " (no network on this platform)");
    // The id is returned before this runs, which gives the caller time to cancel. A cancelled id
    // is removed once matched, and its error is not reported.
    notices_.post([this, id, onError = std::move(onError)] {
        const auto it = std::find(cancelled_.begin(), cancelled_.end(), id);
        if (it != cancelled_.end()) {
            cancelled_.erase(it);
            return;
        }
        if (onError) onError("no network on this platform");
    });
    return id;
}

void UnavailableWebRequests::cancel(platform::RequestId request) {
    // The queued notice cannot be withdrawn, so the id is noted here for it to find.
    cancelled_.push_back(request);
}

std::vector<std::string> HeadlessNotifications::supportedStyles() const {
    if (!supported_) return {};
    return {"alert", "badge", "sound"};
}

void HeadlessNotifications::subscribe(const std::vector<std::string>&,
                                      platform::NotificationHandlers handlers) {
    if (!supported_) return;
    // A new subscription replaces the earlier handlers; the requested styles are not used.
    handlers_ = std::move(handlers);
    subscribed_ = true;
    ++subscriptions_;
    notices_.post([this] {
        // Looks at the state on delivery: an unsubscribe in between silences the token, and after
        // a second subscribe the newer handlers get it.
        if (subscribed_ && handlers_.onToken) handlers_.onToken(deviceToken());
    });
}

void HeadlessNotifications::raiseNotification(const platform::RemoteNotification& notification) {
    // Without a subscription the notification is dropped, not kept for a later subscriber.
    if (subscribed_ && handlers_.onNotification) handlers_.onNotification(notification);
}

void HeadlessNotifications::raiseStatus(const std::string& level, const std::string& code) {
    if (subscribed_ && handlers_.onStatus) handlers_.onStatus(level, code);
}

std::string HeadlessNotifications::deviceToken() {
    // 32 bytes as hex, like a device token; fixed so that runs repeat.
    std::string token;
    std::uint32_t x = 0x6b656c76;
    for (int i = 0; i < 32; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run. Each
        // round gives two digits, 64 in total, taken from the top byte because the low bits of
        // such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        static constexpr char kHex[] = "0123456789abcdef";
        token += kHex[(x >> 28) & 15];
        token += kHex[(x >> 24) & 15];
    }
    return token;
}

}  // namespace kelvorn::headless

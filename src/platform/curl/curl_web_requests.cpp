/*
 * Runs GET requests on one libcurl multi handle that the main loop drives. start() checks the
 * address and files a Transfer in transfers_; onSocket() and onTimeout() let libcurl work, then
 * collectDone() moves ended transfers to finished_ and deliver() runs their handlers. Requests
 * that fail in start() join the same queue, so their callers also hear of it later. libcurl
 * reports back through static callbacks that receive the object as a plain pointer.
 */
#include "platform/curl/curl_web_requests.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/logging/address_for_log.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::platform {

namespace {

constexpr const char* kSchemes = "http,https";
// Matters to get() only, as page fetches do not follow redirects.
constexpr long kMaxRedirects = 5;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
// Text that libcurl allocates must go back through curl_free, not delete.
struct CurlText {
    void operator()(char* text) const { curl_free(text); }
};

// Why `address` may not be fetched, or nothing when it may.
std::optional<std::string> refusal(const std::string& address) {
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    if (!url) return "out of memory";
    // Without flags libcurl refuses spaces, control characters and a
    // missing scheme; the scheme and host are checked here.
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return "refused a malformed address";
    }
    char* raw = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &raw, 0) != CURLUE_OK) {
        return "refused an address without a scheme";
    }
    const std::unique_ptr<char, CurlText> scheme(raw);
    const std::string_view s = scheme.get();
    if (s != "http" && s != "https") return "refused a " + std::string(s) + ": address";
    raw = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &raw, 0) != CURLUE_OK) {
        return "refused an address without a host";
    }
    // Only the presence of a host matters, so its text is released at once.
    curl_free(raw);
    return std::nullopt;
}

}  // namespace

// One request in flight. libcurl holds raw pointers to this object and to its error buffer, so it
// lives behind a unique_ptr and must not move while the easy handle is in use.
struct CurlWebRequests::Transfer {
    platform::RequestId id = 0;
    std::unique_ptr<CURL, EasyCleanup> easy;
    platform::PageHandlers handlers;
    std::string body;
    std::size_t maxBodyBytes = kMaxBodyBytes;
    bool tooLarge = false;
    // Zero-filled, so a buffer libcurl never wrote to reads as empty and collectDone() falls back
    // on the general error text.
    std::array<char, CURL_ERROR_SIZE> error{};

    // libcurl may call this many times for one answer, with `self` being the CURLOPT_WRITEDATA
    // pointer.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // A body of exactly the limit is accepted: with 4194300 bytes held and a limit of 4194304,
        // 4 more fit and 5 end the transfer.
        if (t->body.size() + bytes > t->maxBodyBytes) {
            // Lets collectDone() tell this case from other write errors.
            t->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        t->body.append(data, bytes);
        return bytes;
    }
};

namespace {

// Any HTTP status, 404 included, counts as an answer here. The texts libcurl returns belong to the
// easy handle, so this must run before that handle is cleaned up.
platform::PageAnswer answerOf(CURL* easy, std::string body) {
    platform::PageAnswer answer;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    const char* text = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &text) == CURLE_OK && text != nullptr)
        answer.contentType = text;
    // Set only while redirects are not followed: where the next hop would go.
    text = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &text) == CURLE_OK && text != nullptr)
        answer.redirectTo = text;
    answer.body = std::move(body);
    return answer;
}

}  // namespace

void CurlWebRequests::MultiCleanup::operator()(CURLM* multi) const {
    curl_multi_cleanup(multi);
}

CurlWebRequests::CurlWebRequests() : multi_(curl_multi_init()) {
    if (!multi_) {
        debugLog("net: libcurl's multi handle could not be made; web requests will fail");
        return;
    }
    // Both callbacks get `this` back as their `self`, so the object must keep its address.
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &CurlWebRequests::onSocketInterest);
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &CurlWebRequests::onTimerChange);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

CurlWebRequests::~CurlWebRequests() {
    // The main loop may be gone already: tell it nothing more.
    hooks_ = {};
    // An easy handle has to leave the multi handle before it is cleaned up; multi_ itself goes
    // last, as a member. Without a multi handle transfers_ is empty, as start() files nothing.
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(multi_.get(), transfer->easy.get());
    transfers_.clear();
}

void CurlWebRequests::setLoopHooks(LoopHooks hooks) {
    hooks_ = std::move(hooks);
}

platform::RequestId CurlWebRequests::get(const std::string& address,
                                         platform::WebRequestHandlers handlers) {
    // Adapts the handler to the page form so that both kinds of request share start(). Redirects
    // are followed here, so the status and body are those of the last hop.
    auto onAnswer = [onComplete = std::move(handlers.onComplete)](const platform::PageAnswer& a) {
        if (onComplete) onComplete(platform::WebResponse{a.status, a.body});
    };
    return start(address, Fetch{true, timeout_, kMaxBodyBytes},
                 {std::move(onAnswer), std::move(handlers.onError)});
}

platform::RequestId CurlWebRequests::fetchPage(const std::string& address,
                                               const platform::PageLimits& limits,
                                               platform::PageHandlers handlers) {
    return start(address, Fetch{false, limits.timeout, limits.maxBodyBytes}, std::move(handlers));
}

platform::RequestId CurlWebRequests::start(const std::string& address, const Fetch& fetch,
                                           platform::PageHandlers handlers) {
    // Taken before any check, so even a refused request has an ID with which cancel() can drop its
    // notice.
    const platform::RequestId id = nextId_++;
    if (auto reason = refusal(address)) {
        debugLog("net: " + *reason + ": " + addressForLog(address));
        fail(id, std::move(handlers), std::move(*reason));
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->handlers = std::move(handlers);
    t->maxBodyBytes = fetch.maxBodyBytes;
    t->easy.reset(curl_easy_init());
    if (!multi_ || !t->easy) {
        fail(id, std::move(t->handlers), "libcurl is unavailable");
        return id;
    }
    CURL* const e = t->easy.get();
    // libcurl copies this string, so `address` need not outlive the call.
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kSchemes);
    // Without this a redirect would be held to libcurl's own list of schemes, not to ours.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, fetch.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // 0 would mean no limit at all.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(fetch.timeout.count())));
    // Name resolution must not time out through SIGALRM: GTK and SDL run
    // threads, and the signal would land in any of them.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "kelvorn/" KELVORN_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error.data());
    // The way back from an easy handle to its Transfer in collectDone().
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // Adding only arms libcurl's timer (at 0 ms); the transfer starts from
    // the main loop, so no handler can run before get() returns.
    if (const CURLMcode code = curl_multi_add_handle(multi_.get(), e); code != CURLM_OK) {
        fail(id, std::move(t->handlers), curl_multi_strerror(code));
        return id;
    }
    // Only the unique_ptr moves; the Transfer stays where libcurl's pointers expect it.
    transfers_.emplace(id, std::move(t));
    return id;
}

// A pending request is either in transfers_ or in finished_, and an unknown ID does nothing. A
// notice being delivered has left both, so cancelling a request from its own handler changes
// nothing.
void CurlWebRequests::cancel(platform::RequestId request) {
    if (const auto it = transfers_.find(request); it != transfers_.end()) {
        curl_multi_remove_handle(multi_.get(), it->second->easy.get());
        transfers_.erase(it);
        return;
    }
    std::erase_if(finished_, [request](const Finished& f) { return f.id == request; });
}

// Queued notices come before libcurl's deadline, because deliver() runs only from onSocket() and
// onTimeout(). With 2.3 ms left the result is 3.
int CurlWebRequests::timeoutMs() const {
    if (!finished_.empty()) return 0;
    if (!curlDeadline_) return -1;
    const auto left = *curlDeadline_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // Rounded up: waking a little early would only find libcurl not ready.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void CurlWebRequests::onSocket(int fd, int events) {
    if (multi_) {
        const int mask = ((events & kRead) ? CURL_CSELECT_IN : 0) |
                         ((events & kWrite) ? CURL_CSELECT_OUT : 0) |
                         ((events & kFailed) ? CURL_CSELECT_ERR : 0);
        int running = 0;
        curl_multi_socket_action(multi_.get(), fd, mask, &running);
        collectDone();
    }
    // Outside the condition, so that failures are still reported when there is no multi handle.
    deliver();
}

void CurlWebRequests::onTimeout() {
    // libcurl's timer is one-shot: it is consumed when due, and libcurl sets
    // it again if it wants another.
    if (multi_ && curlDeadline_ && std::chrono::steady_clock::now() >= *curlDeadline_) {
        // Cleared before the action, during which onTimerChange() may set a new deadline; clearing
        // afterwards would lose it.
        curlDeadline_.reset();
        int running = 0;
        curl_multi_socket_action(multi_.get(), CURL_SOCKET_TIMEOUT, 0, &running);
        collectDone();
    }
    deliver();
}

int CurlWebRequests::onSocketInterest(void* /*easy*/, int fd, int what, void* self,
                                      void* /*socketData*/) {
    auto* me = static_cast<CurlWebRequests*>(self);
    // CURL_POLL_INOUT carries both bits and gives kRead | kWrite; 0 tells the hook to stop
    // watching.
    const int events = what == CURL_POLL_REMOVE ? 0
                                                : ((what & CURL_POLL_IN) ? kRead : 0) |
                                                      ((what & CURL_POLL_OUT) ? kWrite : 0);
    if (me->hooks_.watchSocket) me->hooks_.watchSocket(fd, events);
    return 0;
}

int CurlWebRequests::onTimerChange(CURLM* /*multi*/, long timeoutMs, void* self) {
    auto* me = static_cast<CurlWebRequests*>(self);
    if (timeoutMs < 0) {
        me->curlDeadline_.reset();
    } else {
        // Kept as a point in time, so timeoutMs() can be asked at any moment: 50 ms set now reads
        // as 30 after 20 ms.
        me->curlDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    if (me->hooks_.timeoutChanged) me->hooks_.timeoutChanged();
    return 0;
}

// Queues the notice instead of calling the handler, which must not run inside get(). The hook then
// makes the loop ask timeoutMs() again, now 0.
void CurlWebRequests::fail(platform::RequestId id, platform::PageHandlers handlers,
                           std::string reason) {
    finished_.push_back({id, std::move(handlers), std::nullopt, std::move(reason)});
    if (hooks_.timeoutChanged) hooks_.timeoutChanged();
}

// Runs no handlers, so transfers_ changes only by the erasures made here.
void CurlWebRequests::collectDone() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode result = msg->data.result;  // `msg` dies with the removal below
        curl_multi_remove_handle(multi_.get(), msg->easy_handle);
        const auto it = transfers_.find(t->id);
        if (it == transfers_.end()) continue;
        Finished done{t->id, std::move(t->handlers), std::nullopt, {}};
        if (result == CURLE_OK) {
            done.answer = answerOf(t->easy.get(), std::move(t->body));
        } else if (t->tooLarge) {
            done.reason = "the answer is larger than " + std::to_string(t->maxBodyBytes) + " bytes";
        } else {
            done.reason = t->error[0] != '\0' ? t->error.data() : curl_easy_strerror(result);
        }
        finished_.push_back(std::move(done));
        // Comes last because it destroys `*t` and the easy handle that answerOf() reads.
        transfers_.erase(it);
    }
}

void CurlWebRequests::deliver() {
    // Handlers may start or cancel requests; notices they cause wait for
    // the next round, so a handler that keeps failing cannot hold the loop.
    for (std::size_t n = finished_.size(); n > 0 && !finished_.empty(); --n) {
        // Taken out of the queue first, so a handler that changes finished_ cannot invalidate the
        // notice in use.
        Finished f = std::move(finished_.front());
        finished_.pop_front();
        if (f.answer) {
            if (f.handlers.onAnswer) f.handlers.onAnswer(*f.answer);
        } else {
            debugLog("net: request failed: " + f.reason);
            if (f.handlers.onError) f.handlers.onError(f.reason);
        }
    }
}

}  // namespace kelvorn::platform

/*
 * Runs the curl-backed requests against a real HTTP server on the loopback interface, with the
 * test thread driving a GLib main context. A test starts requests, which record their results in
 * Outcome objects, then iterates the context until its condition holds, and only then reads the
 * results. The server answers on threads of its own, while handlers must run on the test thread
 * and from the loop. Each test gets a fresh server, context, request object and driver.
 */
#include "platform/curl/curl_web_requests.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_global.hpp"
#include "platform/curl/glib_curl_driver.hpp"
#include "support/loopback.hpp"

namespace kelvorn::platform {
namespace {

using namespace std::chrono_literals;

// A local server: /hello answers, /echo returns its query, /moved redirects
// to /hello, /stall holds the answer back until the test ends, everything
// else is 404.
class LocalServer {
  public:
    LocalServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("kelvorn", "text/plain");
        });
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("a") + "|" + req.get_param_value("b"),
                            "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            // The target is relative: resolved against /moved it becomes /hello?from=moved on the
            // same host and port, which the page fetch test expects as a full address.
            res.set_header("Location", "hello?from=moved");
            res.set_content("<title>Moved</title>", "text/html; charset=utf-8");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate covers a release that came before the wait began as well as spurious
            // wakeups. The 30 second cap bounds the wait if no release comes.
            released_.wait_for(lock, 30s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so test processes running side by side do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound means listening already: connections wait in the backlog
        // until the accepting thread runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: stalled handlers are released first, then the server stops, then its
    // thread is joined. Without the release, a handler still waiting in /stall could hold up the
    // join for as long as 30 seconds.
    ~LocalServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Both handlers raise calls, so 0 means nothing was delivered yet and 1 means exactly one of
// completion and error ran, once.
struct Outcome {
    std::optional<platform::WebResponse> response;
    std::optional<std::string> error;
    int calls = 0;
};

class CurlWebRequestsTest : public ::testing::Test {
  protected:
    // The driver was built on the context, so it goes before the context's reference is dropped.
    // Left to the member destructors, it would be destroyed only after this unref.
    void TearDown() override {
        driver_.reset();
        g_main_context_unref(context_);
    }

    // Handlers that record the outcome and check they run from the loop,
    // after get() has returned.
    platform::WebRequestHandlers record(Outcome& out) {
        // The handlers hold a reference to out, so the Outcome must stay in place until the
        // request is over. Tests therefore size their vectors before the first get().
        return {[this, &out](const platform::WebResponse& r) {
                    EXPECT_FALSE(insideGet_) << "completion ran inside get()";
                    EXPECT_EQ(std::this_thread::get_id(), testThread_);
                    out.response = r;
                    ++out.calls;
                },
                [this, &out](const std::string& reason) {
                    EXPECT_FALSE(insideGet_) << "error ran inside get()";
                    EXPECT_EQ(std::this_thread::get_id(), testThread_);
                    out.error = reason;
                    ++out.calls;
                }};
    }

    // The flag is up only while the call runs, so a handler called synchronously from it fails its
    // own expectation.
    platform::RequestId get(const std::string& address, Outcome& out) {
        insideGet_ = true;
        const auto id = requests_.get(address, record(out));
        insideGet_ = false;
        return id;
    }

    // Runs the main context until `done`, with a generous deadline; a
    // watchdog tick makes sure the deadline is seen.
    bool runUntil(const std::function<bool()>& done) {
        // The iteration below blocks until some source is ready. This 50 ms tick wakes it even
        // when no transfer has anything to report, so the deadline is checked again.
        GSource* tick = g_timeout_source_new(50);
        g_source_set_callback(
            tick, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr, nullptr);
        g_source_attach(tick, context_);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(context_, TRUE);
        }
        // Destroying detaches the source from the context; the unref then gives up the reference
        // held since its creation.
        g_source_destroy(tick);
        g_source_unref(tick);
        // Asks once more, so a condition met in the last iteration counts even if the deadline
        // passed meanwhile.
        return done();
    }

    // Members are built in this order and destroyed in reverse: curl's global state outlives the
    // requests, and the driver comes after the requests and context it is given.
    CurlGlobal global_;
    LocalServer server_;
    GMainContext* context_ = g_main_context_new();
    CurlWebRequests requests_;
    std::unique_ptr<GlibCurlDriver> driver_ = std::make_unique<GlibCurlDriver>(requests_, context_);
    bool insideGet_ = false;
    const std::thread::id testThread_ = std::this_thread::get_id();
};

// Any answer completes, whatever its status; only a missing answer is an error.
TEST_F(CurlWebRequestsTest, AnswersCompleteWithStatusAndBody) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/hello", 200, "kelvorn"},
        {"/echo?a=24&b=%E3%81%9D%E3%81%B0", 200, "24|\xE3\x81\x9D\xE3\x81\xB0"},
        {"/no/such/page", 404, ""},
    };
    // Sized once and never grown, since pending handlers refer to the elements.
    std::vector<Outcome> outcomes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) get(server_.url(cases[i].path), outcomes[i]);
    ASSERT_TRUE(runUntil([&] {
        for (const Outcome& o : outcomes) {
            if (o.calls == 0) return false;
        }
        return true;
    }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_TRUE(outcomes[i].response.has_value()) << outcomes[i].error.value_or("");
        EXPECT_EQ(outcomes[i].response->status, cases[i].status);
        // An empty expected body means the body is not compared, as for the server's own 404 page.
        if (!cases[i].body.empty()) {
            EXPECT_EQ(outcomes[i].response->body, cases[i].body);
        }
        EXPECT_EQ(outcomes[i].calls, 1);
    }
    // Idle again: nothing watched and no timer, so the loop sleeps.
    EXPECT_FALSE(requests_.busy());
    EXPECT_EQ(requests_.timeoutMs(), -1);
    EXPECT_EQ(driver_->watchedSockets(), 0u);
    EXPECT_FALSE(driver_->timerArmed());
}

TEST_F(CurlWebRequestsTest, FailuresAndRefusedAddressesEndInAnError) {
    // Short enough that /stall fails by timeout long before the server's 30 second hold or the
    // loop's deadline ends.
    requests_.setRequestTimeout(300ms);
    const testing::ClosedPort closed;
    const std::vector<std::string> addresses = {
        "http://127.0.0.1:" + std::to_string(closed.port()) + "/",  // connection refused
        server_.url("/stall"),                                      // times out
        "ftp://127.0.0.1/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "",
        "no scheme at all",
        "http://",
        "HTTPS://",
        "http://127.0.0.1/\x01",
    };
    std::vector<Outcome> outcomes(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Even a refused address gets a nonzero id, and its error waits for the loop instead of
        // arriving inside get().
        EXPECT_NE(get(addresses[i], outcomes[i]), 0u);
        EXPECT_EQ(outcomes[i].calls, 0);
    }
    ASSERT_TRUE(runUntil([&] {
        for (const Outcome& o : outcomes) {
            if (o.calls == 0) return false;
        }
        return true;
    }));
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(addresses[i]);
        EXPECT_TRUE(outcomes[i].error.has_value());
        EXPECT_FALSE(outcomes[i].response.has_value());
        EXPECT_EQ(outcomes[i].calls, 1);
    }
}

TEST_F(CurlWebRequestsTest, CancelledRequestsRunNoHandler) {
    Outcome stalled, quick, refused, witness;
    // Cancelled before the loop ran: a transfer not started, a refusal not delivered.
    requests_.cancel(get(server_.url("/hello"), quick));
    requests_.cancel(get("file:///etc/passwd", refused));
    // Cancelled in flight, once it has a connection.
    const auto stalledId = get(server_.url("/stall"), stalled);
    // A watched socket shows that the transfer has reached the network, so the cancel below hits
    // it in flight and not before its start.
    ASSERT_TRUE(runUntil([&] { return driver_->watchedSockets() > 0; }));
    requests_.cancel(stalledId);
    get(server_.url("/hello"), witness);
    // Running the loop until a later request completes gives the cancelled ones a chance to call a
    // handler wrongly before the counts are read.
    ASSERT_TRUE(runUntil([&] { return witness.calls > 0; }));
    EXPECT_TRUE(witness.response.has_value());
    for (const Outcome* o : {&stalled, &quick, &refused}) EXPECT_EQ(o->calls, 0);
    EXPECT_FALSE(requests_.busy());
}

TEST_F(CurlWebRequestsTest, HandlersMayStartAndCancelRequests) {
    Outcome second, doomed;
    // The first handler reads this through a reference. It is assigned after that request starts,
    // which works because handlers run only from the loop.
    platform::RequestId doomedId = 0;
    Outcome first;
    // Set by hand because both calls below go to requests_ directly, past the fixture's get().
    insideGet_ = true;
    requests_.get(server_.url("/hello"), {[&](const platform::WebResponse&) {
                                              ++first.calls;
                                              requests_.cancel(doomedId);
                                              get(server_.url("/echo?a=1&b=2"), second);
                                          },
                                          [&](const std::string&) { ++first.calls; }});
    doomedId = requests_.get(server_.url("/stall"), record(doomed));
    insideGet_ = false;
    // Waits for the request started inside the handler, so the checks below also prove that the
    // cancel and the nested start both happened during a completion.
    ASSERT_TRUE(runUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(first.calls, 1);
    ASSERT_TRUE(second.response.has_value());
    EXPECT_EQ(second.response->body, "1|2");
    EXPECT_EQ(doomed.calls, 0);
}

// A page fetch stops at a redirect and says where it leads; a request follows it.
TEST_F(CurlWebRequestsTest, PageFetchesAnswerRedirectsWithWhereTheyLead) {
    std::optional<platform::PageAnswer> moved, hello;
    std::optional<std::string> tooLong;
    // The cap of 64 bytes leaves room for both pages: the redirect's body has 20 bytes and the
    // greeting 7.
    const platform::PageLimits limits{5s, 64};
    requests_.fetchPage(server_.url("/moved"), limits,
                        {[&](const platform::PageAnswer& a) { moved = a; }, nullptr});
    // Seven bytes against a cap of 4, so this fetch must end in an error although the server
    // answers normally.
    requests_.fetchPage(server_.url("/hello"), {5s, 4},
                        {nullptr, [&](const std::string& reason) { tooLong = reason; }});
    requests_.fetchPage(server_.url("/hello"), limits,
                        {[&](const platform::PageAnswer& a) { hello = a; }, nullptr});
    // The same address through an ordinary request, which goes on to /hello and ends with its
    // body.
    Outcome followed;
    get(server_.url("/moved"), followed);
    ASSERT_TRUE(runUntil([&] { return moved && hello && tooLong && followed.calls > 0; }));
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->redirectTo, server_.url("/hello?from=moved"));
    EXPECT_EQ(moved->contentType, "text/html; charset=utf-8");
    EXPECT_EQ(moved->body, "<title>Moved</title>");
    EXPECT_EQ(hello->status, 200);
    EXPECT_EQ(hello->redirectTo, "");
    EXPECT_EQ(hello->body, "kelvorn");
    EXPECT_NE(tooLong->find("larger than 4 bytes"), std::string::npos) << *tooLong;
    ASSERT_TRUE(followed.response.has_value());
    EXPECT_EQ(followed.response->body, "kelvorn");
}

}  // namespace
}  // namespace kelvorn::platform

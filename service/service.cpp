#include "service/service.hpp"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

#include "service/loopback_server.hpp"
#include "service/pages.hpp"
#include "service/query.hpp"
#include "service/request_log.hpp"

namespace kelvorn::service {

Service::Service(Store& store, ServiceOptions options)
    : options_(std::move(options)), responder_(store, options_.responder) {}

Service::~Service() {
    stop();
}

void Service::configure(httplib::Server& server, Listener listener) {
    const auto threads = static_cast<std::size_t>(std::max(1, options_.threads));
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // SO_REUSEADDR alone, for a quick restart after a stop: the library's
    // default also sets SO_REUSEPORT, which would let a second service bind
    // the same port and silently take half of the requests.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_max_count(1000);
    // An idle keep-alive connection holds up stop() until it times out, and
    // the game asks at most every few seconds anyway: keep this short.
    server.set_keep_alive_timeout(1);
    // Per read or write; a whole request head has its own, shorter budget
    // (ServiceOptions::limits), however slowly its bytes come.
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    // Only GET requests with a query are served; a body is never needed.
    server.set_payload_max_length(1024);
    server.Get(".*",
               [this, listener](const httplib::Request& request, httplib::Response& response) {
                   respond(listener, request, response);
               });
    // Requests the handler never saw (other methods, malformed lines) still
    // get a page the game reads as an empty slot.
    const httplib::Server::HandlerWithResponse errorHandler = [](const httplib::Request&,
                                                                 httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(errorPage(response.status, {}), "text/html; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(errorHandler);
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The line is only made when --verbose asked for it.
        if (!spdlog::should_log(spdlog::level::debug)) return;
        spdlog::debug("{}", requestLogLine(request.method, request.path, response.status));
    });
}

void Service::respond(Listener listener, const httplib::Request& request,
                      httplib::Response& response) {
    if (options_.responder.faults.slows(request.path)) waitSlowly();
    const Method method = request.method == "HEAD" ? Method::Head : Method::Get;
    const Answer answer =
        responder_.answer(method, listener, request.path, queryOf(request.target));
    response.status = answer.status;
    response.set_header("Cache-Control", "no-store");
    if (answer.status == 405) response.set_header("Allow", "GET");
    if (answer.drop) {
        // The headers promise a body that never comes, so the client sees
        // the connection cut as a network error.
        response.set_content_provider(
            4096, answer.contentType,
            [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    response.set_content(answer.body, answer.contentType);
}

int Service::launch(Running& running, Listener listener, int port, const char* name) {
    ConnectionLimits limits = options_.limits;
    if (limits.perClient <= 0) limits.perClient = std::max(1, options_.threads * 3 / 4);
    running.server = std::make_unique<LoopbackServer>(limits);
    running.ended = false;
    configure(*running.server, listener);
    const int bound = running.server->bindListener(options_.bindAddress, port, name);
    running.thread = std::thread([&running] {
        running.server->listen_after_bind();
        running.ended = true;
    });
    // A stop() made before the accept loop runs would be lost by that loop,
    // and callers expect to connect at once: wait until it runs.
    while (!running.server->is_running() && !running.ended) std::this_thread::yield();
    if (running.ended)
        throw std::runtime_error(std::string("the ") + name + " port did not listen");
    return bound;
}

void Service::start() {
    {
        const std::lock_guard lock(stopMutex_);
        stopped_ = false;
    }
    port_ = launch(service_, Listener::Service, options_.port, "service");
    pushPort_ = launch(push_, Listener::Push, options_.pushPort, "push");
}

void Service::waitSlowly() {
    std::unique_lock lock(stopMutex_);
    stopping_.wait_for(lock, options_.responder.faults.slowDelay, [this] { return stopped_; });
}

void Service::stop() {
    {
        const std::lock_guard lock(stopMutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    for (Running* running : {&service_, &push_}) {
        if (running->server) running->server->stop();
        if (running->thread.joinable()) running->thread.join();
        running->server.reset();
    }
}

}  // namespace kelvorn::service

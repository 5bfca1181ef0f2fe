// kelvorn-service: the maker's web service for the game, on this machine.
//
//   kelvorn-service [--bind ADDRESS] [--port N] [--push-port M]
//                   [--db PATH|postgresql://…] [--no-ad-version V]…
//                   [--fault MODE[:PATH]]… [--slow-ms N] [--threads N]
//                   [--batch-rows N] [--batch-wait-us N] [--batch-writers N]
//                   [--verbose]
//   kelvorn-service --stats [--db …]
//
// The first line written to standard output is the chosen ports as JSON, so
// a caller that asked for port 0 learns where to connect; logs go to
// standard error. SIGINT or SIGTERM stops it.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>

#include "service/batching_store.hpp"
#include "service/bind_address.hpp"
#include "service/postgres_store.hpp"
#include "service/query_rules.hpp"
#include "service/service.hpp"
#include "service/stats_json.hpp"

namespace {

using namespace kelvorn::service;

int printStats(Store& store) {
    const auto json = statsJson(store.recorded(kRecentRows));
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    return 0;
}

int serve(Store& store, ServiceOptions options, BatchLimits batches) {
    // Signals are taken by sigwait below; blocked before any thread starts so
    // that no worker is ever interrupted by them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    BatchingStore writes(store, batches);
    const std::string address = options.bindAddress;
    Service service(writes, std::move(options));
    service.start();
    std::cout << nlohmann::json{{"port", service.port()}, {"push_port", service.pushPort()}}.dump()
              << std::endl;
    spdlog::info("serving on {}:{}, push registrations on {}:{}", address, service.port(), address,
                 service.pushPort());
    int received = 0;
    sigwait(&signals, &received);
    spdlog::info("stopping");
    // Listeners first: the requests they are still answering wait for their
    // batches, which the writer commits before it ends.
    service.stop();
    writes.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_default_logger(spdlog::stderr_color_mt("kelvorn-service"));

    CLI::App app{
        "The maker's web service of kelvorn: ad and promotion pages, the install ping "
        "and push registrations, on 127.0.0.1 unless told otherwise."};
    ServiceOptions options;
    std::string db(kDefaultDatabase);
    std::vector<std::string> faults;
    std::vector<std::string> noAdVersions;
    int slowMs = static_cast<int>(kDefaultSlowDelay.count());
    BatchLimits batches;
    int batchWaitUs = static_cast<int>(batches.wait.count());
    int batchWriters = 0;
    bool stats = false;
    bool verbose = false;

    app.add_option("--bind", options.bindAddress,
                   "numeric IPv4 or IPv6 address both listeners bind to")
        ->capture_default_str()
        ->check([](const std::string& text) {
            return isBindAddress(text) ? std::string{} : "not a numeric IPv4 or IPv6 address";
        });
    app.add_option("--port", options.port, "port of the service; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--push-port", options.pushPort,
                   "port of the push registration listener; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "SQLite file (created on first start) or postgresql://… address")
        ->capture_default_str();
    app.add_option("--no-ad-version", noAdVersions,
                   "app version (v_no) whose ad slots stay empty; repeatable")
        ->check([](const std::string& text) {
            return isVersionText(text) ? std::string{} : "not a version like 2.0.0";
        });
    app.add_option("--fault", faults,
                   "fault to show, for tests: slow, 404, 500, no-ad or drop, optionally "
                   "limited to a path prefix as MODE:/path; repeatable")
        ->check([](const std::string& text) {
            return parseFault(text) ? std::string{} : "not MODE or MODE:/path";
        });
    app.add_option("--slow-ms", slowMs, "delay of the slow fault in milliseconds")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
    app.add_option("--threads", options.threads, "worker threads per listener")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--batch-rows", batches.rows, "rows written in one transaction at most")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--batch-wait-us", batchWaitUs,
                   "microseconds a batch may wait for more rows before it is written")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    app.add_option("--batch-writers", batchWriters,
                   "batches committing at once; 0: one on SQLite, four on PostgreSQL")
        ->capture_default_str()
        ->check(CLI::Range(0, 64));
    app.add_flag("--stats", stats, "print what was recorded, as JSON, and exit");
    app.add_flag("--verbose", verbose,
                 "log every request: method, path and status, never the query");
    CLI11_PARSE(app, argc, argv);

    if (verbose) spdlog::set_level(spdlog::level::debug);
    for (const auto& text : faults) options.responder.faults.faults.push_back(*parseFault(text));
    options.responder.faults.slowDelay = std::chrono::milliseconds(slowMs);
    batches.wait = std::chrono::microseconds(batchWaitUs);
    options.responder.noAdVersions.insert(noAdVersions.begin(), noAdVersions.end());

    // SQLite has one writing connection; PostgreSQL overlaps as many batches
    // as its store keeps connections.
    batches.writers =
        batchWriters > 0 ? batchWriters : (isPostgresAddress(db) ? kPostgresConnections : 1);
    try {
        const auto store = openStore(db);
        return stats ? printStats(*store) : serve(*store, std::move(options), batches);
    } catch (const std::exception& error) {
        // Store errors never carry the address, which may hold a password.
        std::cerr << "kelvorn-service: " << error.what() << std::endl;
        return 1;
    }
}

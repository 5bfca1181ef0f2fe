// Throughput and latency of kelvorn-service on loopback: 20,000 requests over
// 16 keep-alive connections, as the load test in tests/service sends them
// (one ping in four, the rest footer pages), and pings or pages alone.
//
//   build/release/bench/service/service_bench
//
// The PostgreSQL runs need a server; its address goes in the environment
// variable KELVORN_BENCH_POSTGRES (postgresql://user@127.0.0.1:5432/db).
//
// Counters: requests per second, and the median and 99th-percentile latency
// of one request in microseconds.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "service/batching_store.hpp"
#include "service/service.hpp"

namespace {

using namespace kelvorn::service;
using Clock = std::chrono::steady_clock;

// Each thread sends kRequests / kConnections requests, here 1250 with nothing left over. A pair
// that does not divide evenly rounds down and sends fewer than kRequests.
constexpr int kConnections = 16;
constexpr int kRequests = 20'000;

enum class Mix { GameTraffic, PingsOnly, PagesOnly };

// Builds the path of request i on one connection. Connections start 5000 apart and send 1250
// requests each, so no two pings of one iteration share a ram value; connection 3 with i = 8 asks
// for ram=15009. The modulo and the + 1 keep the value within 1 to 99999.
std::string target(Mix mix, int connection, int i) {
    const bool ping = mix == Mix::PingsOnly || (mix == Mix::GameTraffic && i % 4 == 0);
    if (ping) {
        return "/install/kelvorn_install.php?ram=" +
               std::to_string((connection * 5000 + i) % 99999 + 1) + "&os=2";
    }
    // Here the connection plays no part: every client walks the same 1000 xram values, and i =
    // 1000 starts again at 1.
    return "/ad/kelvorn/kelvorn_fotter.php?app_id=24&v_no=2.0.0&airVer=3&xram=" +
           std::to_string(i % 1000 + 1);
}

void runLoad(benchmark::State& state, Store& store, Mix mix) {
    ServiceOptions options;
    // Port 0 lets the system pick a free port, which is why the clients ask service.port().
    options.port = 0;
    options.pushPort = 0;
    // Declared before the service, so it is destroyed after it, and writes what is still queued
    // while the caller's store is alive.
    BatchingStore writes(store);
    Service service(writes, options);
    service.start();
    std::vector<double> latencies;
    std::int64_t errors = 0;
    double seconds = 0;
    for (auto _ : state) {
        // One vector for each thread, so latencies are stored without a lock. The outer vector
        // must not be resized while the clients run.
        std::vector<std::vector<double>> perConnection(kConnections);
        std::atomic<std::int64_t> failed = 0;
        // The clock starts before the threads do, so their start and the connecting count towards
        // rps.
        const auto start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kConnections; ++c) {
            // c is captured by value because the loop goes on changing it; the rest is by
            // reference and outlives the threads, which are joined below.
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", service.port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                auto& mine = perConnection[c];
                mine.reserve(kRequests / kConnections);
                for (int i = 0; i < kRequests / kConnections; ++i) {
                    const auto sent = Clock::now();
                    const auto result = client.Get(target(mix, c, i));
                    mine.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                    // A failed request has already added its latency, so rps and the percentiles
                    // include failures and should be read beside the errors counter.
                    if (!result || result->status != 200) ++failed;
                }
            });
        }
        for (auto& client : clients) client.join();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        errors += failed;
        for (auto& mine : perConnection)
            latencies.insert(latencies.end(), mine.begin(), mine.end());
    }
    std::sort(latencies.begin(), latencies.end());
    // Takes the sample at the rounded-down rank: three iterations give 60,000 latencies, and 0.99
    // * 59999 picks index 59399. Without the check for empty, size() - 1 would wrap around.
    const auto at = [&](double share) {
        return latencies.empty()
                   ? 0.0
                   : latencies[static_cast<std::size_t>(share * (latencies.size() - 1))];
    };
    state.counters["rps"] = static_cast<double>(latencies.size()) / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["errors"] = static_cast<double>(errors);
}

void sqliteLoad(benchmark::State& state, Mix mix) {
    // The process id keeps benchmarks running side by side off each other's database.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kelvorn-service-bench-" + std::to_string(getpid()) + ".db");
    {
        const auto store = openStore(path.string());
        runLoad(state, *store, mix);
    }
    // SQLite keeps the -wal and -shm files beside a database in WAL mode; remove() passes over a
    // file that is not there.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
}

void postgresLoad(benchmark::State& state, Mix mix) {
    const char* address = std::getenv("KELVORN_BENCH_POSTGRES");
    if (address == nullptr) {
        state.SkipWithError("set KELVORN_BENCH_POSTGRES to a postgresql:// address to run this");
        // After SkipWithError the loop body does not run.
        for (auto _ : state) {
        }
        return;
    }
    const auto store = openStore(address);
    runLoad(state, *store, mix);
}

void BM_SqliteGameTraffic(benchmark::State& state) {
    sqliteLoad(state, Mix::GameTraffic);
}
void BM_SqlitePings(benchmark::State& state) {
    sqliteLoad(state, Mix::PingsOnly);
}
void BM_Pages(benchmark::State& state) {
    sqliteLoad(state, Mix::PagesOnly);
}
void BM_PostgresGameTraffic(benchmark::State& state) {
    postgresLoad(state, Mix::GameTraffic);
}
void BM_PostgresPings(benchmark::State& state) {
    postgresLoad(state, Mix::PingsOnly);
}

}  // namespace

// The work happens in other threads, so wall time is measured rather than the CPU time of this
// one. Three iterations make 60,000 requests.
BENCHMARK(BM_SqliteGameTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqlitePings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PostgresGameTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PostgresPings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

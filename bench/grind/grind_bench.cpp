// One frame of the grinding scene while the finger turns the mill in the
// middle ring, with its three flushes of the save record to a real storage
// directory. The goal is a small share of a 41.7 ms frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "save/keys.hpp"

namespace {

using namespace kelvorn;
namespace fs = std::filesystem;

void BM_GrindingFrameWhileTurning(benchmark::State& state) {
    // A directory on the real disk, not /tmp (often tmpfs), so the flushes cost what they cost.
    const fs::path dir = fs::current_path() / ("grind-bench-" + std::to_string(getpid()));
    {
        headless::HeadlessOptions options;
        options.device = *headless::deviceProfile("windows");
        options.storageDirectory = dir;
        options.render = false;
        options.assets = {KELVORN_BENCH_ASSET_DIR, KELVORN_BENCH_ASSET_DIR};
        headless::HeadlessPlatform platform(options);
        headless::GameSession game(platform, 1);
        game.main().so->data[std::string(save::keys::readHelpFlg)] = 1;
        for (int i = 0; i < 10; ++i) platform.step();
        game.main().startToGame1();
        for (int i = 0; i < 40; ++i) platform.step();
        const auto at = [](double deg) {
            const double a = deg * M_PI / 180;
            // In the middle ring of the mill, shown at 0.9 around (320, 436).
            return Point{320 + 153 * std::sin(a), 436 + 153 * std::cos(a)};
        };
        double angle = 0;
        Point p = at(angle);
        platform.stage().touch(TouchPhase::Down, 0, p.x, p.y);
        for (auto _ : state) {
            state.PauseTiming();
            angle += 7.5;
            p = at(angle);
            platform.stage().touch(TouchPhase::Move, 0, p.x, p.y);
            state.ResumeTiming();
            platform.step();
        }
        platform.stage().touch(TouchPhase::Up, 0, p.x, p.y);
    }
    fs::remove_all(dir);
}
// 600 frames (25 s) at this speed grind about 750 g: the seeded 1000 g
// stock lasts, so every measured frame takes ingredient and flushes.
BENCHMARK(BM_GrindingFrameWhileTurning)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

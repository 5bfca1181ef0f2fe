// One harvest frame at its busiest: all eight nuts in flight and all ten
// score popups showing. The goal is under 1 % of a 41.7 ms frame, with no
// allocation: every operator new of the measured steps is counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_counter.hpp"
#include "common/ad.hpp"
#include "harvest/game_scene2.hpp"
#include "harvest/sozai_nut.hpp"
#include "harvest/tensuu.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "save/keys.hpp"

namespace {

using namespace kelvorn;
using game::GameScene2;

// Puts every nut back in the air and every popup back near its start, and
// the clock away from its once-a-second text change and from time up.
void busy(GameScene2& scene) {
    for (int i = 0; i < GameScene2::SOZAI_KOSUU_MAX; ++i) {
        game::SozaiNut& nut = scene.nut(i);
        if (nut.stat == 0) nut._start();
        nut.x = 60 + 70 * i;
        nut.y = 420;
        nut.g = game::SozaiNut::GRAVITY;
        nut.setMove(0, -1);
    }
    for (int i = 0; i < GameScene2::TEN_EFF_MAX; ++i) {
        game::Tensuu& popup = scene.tensuu(i);
        popup.show(1.5, 60 + 55 * i, 100, GameScene2::COLOR_RIPE);
        popup.gotoAndPlay(6);
    }
    scene.timeCount_in = 600 + 12;
}

void BM_HarvestFrameEightNutsTenPopups(benchmark::State& state) {
    headless::HeadlessOptions options;
    options.device = *headless::deviceProfile("windows");
    options.render = false;
    options.assets = {KELVORN_BENCH_ASSET_DIR, KELVORN_BENCH_ASSET_DIR};
    headless::HeadlessPlatform platform(options);
    headless::GameSession game(platform, 1);
    game.main().so->data[std::string(save::keys::readHelpFlg)] = 1;
    for (int i = 0; i < 10; ++i) platform.step();
    game.main().startToGame1();
    for (int i = 0; i < 40; ++i) platform.step();
    game.main().changeGame(2);
    for (int i = 0; i < 40; ++i) platform.step();
    auto& scene = dynamic_cast<GameScene2&>(*game.main().gameScene2);
    const Rect sign = scene.require("startTap").stageBounds();
    platform.stage().touch(TouchPhase::Down, 0, sign.x + sign.width / 2, sign.y + sign.height / 2);
    platform.stage().touch(TouchPhase::Up, 0, sign.x + sign.width / 2, sign.y + sign.height / 2);
    for (int i = 0; i < 8 * 13; ++i) platform.step();  // a nut in every slot
    // The banner loads a page every 40 seconds, which the 2000 frames here
    // would reach: an event of its own, measured with the ads, not a frame.
    game.main().ad_fotter->_stop();
    busy(scene);
    platform.step();
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        busy(scene);
        state.ResumeTiming();
        const long before = testing::allocationCount();
        platform.step();
        allocations += testing::allocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a harvest frame allocated");
}
BENCHMARK(BM_HarvestFrameEightNutsTenPopups)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

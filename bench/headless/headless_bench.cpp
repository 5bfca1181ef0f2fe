// The headless platform playing the real game as fast as it can, drawing
// off and storage in memory: the mill turned by a finger circling its
// handle in the middle ring, grinding (so every frame writes the save
// record three times), against the floor of the same platform stepping an
// empty stage. The goal is 20 000 turning frames a second, with no
// allocation: every operator new of the measured frames is counted. And
// the compositing of such a frame on a phone's screen (goal: 4 ms at
// 1080 x 1920), beside two floors measured in the same run: one cairo OVER
// of a layer the size of the screen, and a copy of the screen's pixels.
//
//   build/release/bench/headless/headless_bench
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "allocation_counter.hpp"
#include "grind/game_scene1.hpp"
#include "grind/kelvorn.hpp"
#include "platform/headless/device_profiles.hpp"
#include "platform/headless/driver/game_session.hpp"
#include "runtime/compositor.hpp"
#include "save/keys.hpp"

namespace {

using namespace kelvorn;

constexpr double kAxisX = 320;
constexpr double kAxisY = 436;
// The handle's knob, in the middle ring: 168 units out in the drawing, which
// the scene shows at 0.9.
constexpr double kGripRadius = 168 * 0.9;
constexpr double kStepDegrees = 7.5;
// The seeded stock lasts some hundreds of frames at this speed; it is
// filled up again, untimed, well before it runs out.
constexpr int kRefillFrames = 400;

headless::HeadlessOptions options() {
    headless::HeadlessOptions options;
    options.device = *headless::deviceProfile("windows");
    options.render = false;
    options.memoryStorage = true;
    options.assets = {KELVORN_BENCH_ASSET_DIR, KELVORN_BENCH_ASSET_DIR};
    return options;
}

double area(const Damage& damage) {
    double sum = 0;
    for (const Rect& r : damage.rects()) sum += r.width * r.height;
    return sum;
}

Point around(double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {kAxisX + kGripRadius * std::sin(a), kAxisY + kGripRadius * std::cos(a)};
}

// A finger on the handle of the mill of a first start, circling it.
class CirclingFinger {
  public:
    CirclingFinger(headless::HeadlessPlatform& platform, headless::GameSession& game)
        : platform_(platform) {
        game.main().so->data[std::string(save::keys::readHelpFlg)] = 1;
        for (int i = 0; i < 10; ++i) platform.step();
        game.main().startToGame1();
        for (int i = 0; i < 40; ++i) platform.step();
        scene_ = &dynamic_cast<game::GameScene1&>(*game.main().gameScene1);
        angle_ = 3.0 * scene_->kelvorn().currentFrame() + 1.5;
        touch(TouchPhase::Down);
    }
    ~CirclingFinger() { touch(TouchPhase::Up); }

    game::GameScene1& scene() { return *scene_; }
    // One step round the handle, and the frame it shows.
    void turn() {
        angle_ += kStepDegrees;
        touch(TouchPhase::Move);
        platform_.step();
    }

  private:
    void touch(TouchPhase phase) {
        const Point p = around(angle_);
        platform_.stage().touch(phase, 0, p.x, p.y);
    }

    headless::HeadlessPlatform& platform_;
    game::GameScene1* scene_ = nullptr;
    double angle_ = 0;
};

void BM_HeadlessTurningMill(benchmark::State& state) {
    headless::HeadlessPlatform platform(options());
    headless::GameSession game(platform, 1);
    CirclingFinger finger(platform, game);
    // Past the first lines and the speed read-out's first changes.
    for (int i = 0; i < 200; ++i) finger.turn();
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        if (frames % kRefillFrames == 0) {
            state.PauseTiming();
            finger.scene().sozaiNokori = game::GameScene1::SOZAI_MAX;
            state.ResumeTiming();
        }
        const long before = testing::allocationCount();
        finger.turn();
        allocations += testing::allocationCount() - before;
        ++frames;
    }
    if (finger.scene().speedLevel() == 0) state.SkipWithError("the mill was not turning");
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["speed_level"] = finger.scene().speedLevel();
}
BENCHMARK(BM_HeadlessTurningMill)->MinTime(2.0);

// Compositing a frame of the turning mill on a phone's screen: the game
// steps with drawing off, and the compositor draws each frame as the desktop
// does, repainting what changed (the mill, its handle, the read-outs).
void BM_CompositeTurningFrame(benchmark::State& state) {
    headless::HeadlessOptions headlessOptions = options();
    headlessOptions.device = *headless::deviceProfile("android");
    headlessOptions.device.screenResolutionX = static_cast<int>(state.range(0));
    headlessOptions.device.screenResolutionY = static_cast<int>(state.range(1));
    headless::HeadlessPlatform platform(headlessOptions);
    headless::GameSession game(platform, 1);
    CirclingFinger finger(platform, game);
    Compositor compositor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Every picture of a turn drawn once, so that the caches hold them.
    for (int i = 0; i < 200; ++i) {
        finger.turn();
        compositor.render(platform.stage());
    }
    long frames = 0;
    double damaged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frames % kRefillFrames == 0) finger.scene().sozaiNokori = game::GameScene1::SOZAI_MAX;
        finger.turn();
        state.ResumeTiming();
        compositor.render(platform.stage());
        damaged += area(compositor.lastDamage());
        ++frames;
    }
    if (finger.scene().speedLevel() == 0) state.SkipWithError("the mill was not turning");
    // The share of the screen a frame repaints.
    state.counters["damaged_share"] =
        damaged / (static_cast<double>(state.range(0) * state.range(1)) * frames);
}
BENCHMARK(BM_CompositeTurningFrame)
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

constexpr int kPhoneWidth = 1080;
constexpr int kPhoneHeight = 1920;

// A layer with soft alpha everywhere, so cairo blends every pixel.
cairo_surface_t* translucentLayer() {
    cairo_surface_t* layer =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPhoneWidth, kPhoneHeight);
    cairo_t* cr = cairo_create(layer);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, kPhoneWidth, kPhoneHeight);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.9, 0.6, 0.3, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.3, 0.5, 0.9, 0.75);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_destroy(cr);
    return layer;
}

// A floor of the composite: one layer the size of the screen blended over it.
void BM_FloorOverOneFullLayer(benchmark::State& state) {
    cairo_surface_t* screen =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhoneWidth, kPhoneHeight);
    cairo_surface_t* layer = translucentLayer();
    cairo_t* cr = cairo_create(screen);
    for (auto _ : state) {
        cairo_set_source_surface(cr, layer, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(screen);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(layer);
    cairo_surface_destroy(screen);
}
BENCHMARK(BM_FloorOverOneFullLayer)->Unit(benchmark::kMillisecond);

// A lower floor: the screen's pixels copied once.
void BM_FloorCopyTheScreen(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(kPhoneWidth) * kPhoneHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorCopyTheScreen)->Unit(benchmark::kMillisecond);

// The floor: the same platform's frame with nothing on the stage.
void BM_HeadlessEmptyStep(benchmark::State& state) {
    headless::HeadlessPlatform platform(options());
    long frames = 0;
    for (auto _ : state) {
        platform.step();
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessEmptyStep)->MinTime(1.0);

}  // namespace

// What a frame of the turning mill costs: the composite alone at 1080 x 1920
// beside two floors measured in the same run (one cairo OVER of a layer the
// size of the screen, and a copy of the screen's pixels), and whole frames
// of the headless platform, drawn and not.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/compositor.hpp"
#include "turning_mill.hpp"

namespace {

using namespace kelvorn;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// About 25 s of turning: the scene's 1000 g of buckwheat last the whole run,
// so every frame grinds.
constexpr int kFrames = 600;

double area(const Damage& damage) {
    double sum = 0;
    for (const Rect& r : damage.rects()) sum += r.width * r.height;
    return sum;
}

// The game steps between the timed composites.
void BM_CompositeTurningFrame(benchmark::State& state) {
    bench::TurningMill mill(kWidth, kHeight, false);
    Compositor compositor(kWidth, kHeight);
    compositor.render(mill.stage());
    double damaged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mill.moveFinger();
        mill.platform().step();
        state.ResumeTiming();
        compositor.render(mill.stage());
        damaged += area(compositor.lastDamage());
    }
    state.counters["damaged_share"] =
        benchmark::Counter(damaged / (kWidth * kHeight), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompositeTurningFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// A layer with soft alpha everywhere, so cairo blends every pixel.
cairo_surface_t* translucentLayer() {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(layer);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.9, 0.6, 0.3, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.3, 0.5, 0.9, 0.75);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_destroy(cr);
    return layer;
}

void BM_FloorOverOneFullLayer(benchmark::State& state) {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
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

void BM_FloorCopyTheScreen(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
    std::vector<unsigned char> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorCopyTheScreen)->Unit(benchmark::kMillisecond);

// Whole frames of the headless platform: the game's step, and its composite
// when drawing is on.
void BM_HeadlessTurningMill(benchmark::State& state) {
    bench::TurningMill mill(kWidth, kHeight, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        mill.moveFinger();
        state.ResumeTiming();
        mill.platform().step();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTurningMill)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

}  // namespace

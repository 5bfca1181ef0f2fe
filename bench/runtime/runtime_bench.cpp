// Frame cost of the runtime: stepping a large display list and compositing
// full and still frames. The headless platform playing the game, and the
// composite of a turning frame, are bench/headless.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/compositor.hpp"
#include "runtime/library.hpp"
#include "runtime/stage.hpp"
#include "runtime/text_field.hpp"

namespace {

using namespace kelvorn;

const std::string kAssets = KELVORN_BENCH_ASSET_DIR;

class FixedClock : public platform::Clock {
  public:
    double nowMs() const override { return ms; }
    std::int64_t unixSeconds() const override { return 0; }
    double ms = 0;
};

// Fifty playing clips of nine art children each, plus the clips and a
// background: 500 display objects.
const char* kBusySymbols = R"(
symbol Spinner frames=24
art stone demo/mill.svg scale=0.2
key stone 24 rotation=345
art b1 demo/button.svg scale=0.1 x=-40 y=-40
art b2 demo/button.svg scale=0.1 x=40 y=-40
art b3 demo/button.svg scale=0.1 x=-40 y=40
art b4 demo/button.svg scale=0.1 x=40 y=40 frames=1-12
art b5 demo/button.svg scale=0.1 x=0 y=-50 frames=13-24
art b6 demo/button.svg scale=0.1 x=0 y=50
art b7 demo/button.svg scale=0.1 x=-50 y=0
art b8 demo/button.svg scale=0.1 x=50 y=0
end
)";

Library busyLibrary() {
    SymbolLibrary symbols;
    symbols.parse(kBusySymbols, "bench.clip", kAssets + "/art");
    symbols.link();
    return Library(std::move(symbols), kAssets + "/art");
}

// A symbol of `children` named children and a key for each, all on frame 1.
std::string wideSymbol(int children) {
    std::string text = "symbol Wide\n";
    for (int i = 0; i < children; ++i) text += "art c" + std::to_string(i) + " demo/mill.svg\n";
    for (int i = 0; i < children; ++i) text += "key c" + std::to_string(i) + " 1 x=1\n";
    return text + "end\n";
}

// Reading a symbol file stays linear in its size (100 000 children once took 9 s).
void BM_ParseWideSymbol(benchmark::State& state) {
    const std::string text = wideSymbol(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SymbolLibrary symbols;
        symbols.parse(text, "wide.clip");
        symbols.link();
        benchmark::DoNotOptimize(symbols.find("Wide"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseWideSymbol)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void fillBusyStage(Stage& stage, Library& library) {
    stage.addChild(library.newArt("demo/background.svg"));
    for (int i = 0; i < 50; ++i) {
        auto clip = library.newClip("Spinner");
        clip->x = 60 + (i % 5) * 130.0;
        clip->y = 60 + (i / 5) * 90.0;
        clip->gotoAndPlay(1 + i % 24);
        stage.addChild(clip);
    }
}

void BM_FrameStep500Objects(benchmark::State& state) {
    FixedClock clock;
    Library library = busyLibrary();
    Stage stage(clock);
    fillBusyStage(stage, library);
    int handled = 0;
    stage.onEnterFrame().attach(HandlerKey::of(&handled), [&handled] { ++handled; });
    for (auto _ : state) {
        clock.ms += 1000.0 / 24;
        stage.tick();
    }
    benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_FrameStep500Objects)->Unit(benchmark::kMicrosecond);

// Renders the demo scene again and again, the whole screen each time or only
// what changed (nothing: the scene stands still).
void compositeDemo(benchmark::State& state, bool wholeScreen) {
    FixedClock clock;
    Library library(kAssets);
    Stage stage(clock);
    stage.addChild(library.newClip("DemoScene"));
    Compositor compositor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    compositor.render(stage);  // the first frame draws the art into its caches
    for (auto _ : state) {
        if (wholeScreen) compositor.invalidate();
        compositor.render(stage);
    }
}

void BM_CompositeDemoFrame(benchmark::State& state) {
    compositeDemo(state, true);
}
BENCHMARK(BM_CompositeDemoFrame)
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

void BM_CompositeBusyFrame(benchmark::State& state) {
    FixedClock clock;
    Library library = busyLibrary();
    Stage stage(clock);
    fillBusyStage(stage, library);
    Compositor compositor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    compositor.render(stage);
    for (auto _ : state) {
        compositor.invalidate();
        compositor.render(stage);
    }
}
BENCHMARK(BM_CompositeBusyFrame)
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// What a frame costs when nothing on the screen moved: the display list is
// walked and compared, nothing is painted.
void BM_CompositeStillFrame(benchmark::State& state) {
    compositeDemo(state, false);
}
BENCHMARK(BM_CompositeStillFrame)
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMicrosecond);

// A read-out that changes every frame, as the flour and speed do while the
// mill turns: laid out, measured and drawn again each time.
void BM_CompositeChangingLabel(benchmark::State& state) {
    FixedClock clock;
    Stage stage(clock);
    auto label = std::make_shared<TextField>(
        TextStyle{.size = 28, .color = 0x5a3a1a, .align = TextAlign::Center, .width = 300},
        "粉：0g");
    label->x = 170;
    label->y = 400;
    stage.addChild(label);
    Compositor compositor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    compositor.render(stage);
    long grams = 0;
    for (auto _ : state) {
        label->setText("粉：" + std::to_string(++grams) + "g");
        compositor.render(stage);
    }
}
BENCHMARK(BM_CompositeChangingLabel)
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

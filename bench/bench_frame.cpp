// One frame of the start screen (update and render) and the start-up to the first rendered
// frame, at 800 x 600.
#include <benchmark/benchmark.h>

#include "app/cli/game.h"
#include "app/data/GameData.h"
#include "platform/core/runtime.h"
#include "platform/render/renderer.h"

namespace {

void startFresh() {
    platform::Runtime::reset();
    data::GameData::reset();
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Runtime::current().setClock(clock);
    app::GameSetup setup;
    setup.assetsDir = TALLIMOO_ASSETS_DIR;
    std::string error;
    if (!app::startGame(setup, error)) throw std::runtime_error(error);
}

// Start-up: classes, artwork loaded and checked, main timeline built, first frame rendered.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        startFresh();
        platform::Renderer renderer;
        auto image = platform::makeImageSurface(800, 600);
        platform::Runtime::current().frame();
        renderer.render(*platform::Runtime::current().stage(), image.get(), true);
        benchmark::DoNotOptimize(image.get());
        state.PauseTiming();
        app::stopGame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// A frame of the start screen whose drawing is forced (the worst case: everything composed).
void BM_StartScreenFrameForcedRender(benchmark::State& state) {
    startFresh();
    auto& rt = platform::Runtime::current();
    platform::Renderer renderer;
    auto image = platform::makeImageSurface(800, 600);
    for (int i = 0; i < 10; ++i) {
        rt.frame();
        renderer.render(*rt.stage(), image.get(), true);
    }
    for (auto _ : state) {
        rt.frame();
        renderer.render(*rt.stage(), image.get(), true);
    }
    app::stopGame();
}
BENCHMARK(BM_StartScreenFrameForcedRender)->Unit(benchmark::kMicrosecond);

// A frame of the start screen as the program runs it: drawn only when something changed.
void BM_StartScreenFrame(benchmark::State& state) {
    startFresh();
    auto& rt = platform::Runtime::current();
    platform::Renderer renderer;
    auto image = platform::makeImageSurface(800, 600);
    for (auto _ : state) {
        rt.frame();
        renderer.render(*rt.stage(), image.get());
    }
    app::stopGame();
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// One frame (update and render) of the start screen and of the round with a task open, and the
// start-up to the first rendered frame, at 800 x 600.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "app/cli/game.h"
#include "app/data/GameData.h"
#include "platform/core/runtime.h"
#include "platform/headless/script.h"
#include "platform/render/renderer.h"

namespace {

// Takes down the game of an earlier run, if any (its runtime, services and shared state).
void takeDown() {
    app::stopGame();
    platform::Runtime::reset();
    data::GameData::reset();
}

// A game started in a runtime just made.
std::shared_ptr<platform::VirtualClock> startGame() {
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Runtime::current().setClock(clock);
    app::GameSetup setup;
    setup.assetsDir = TALLIMOO_ASSETS_DIR;
    std::string error;
    if (!app::startGame(setup, error)) throw std::runtime_error(error);
    return clock;
}

std::shared_ptr<platform::VirtualClock> startFresh() {
    takeDown();
    return startGame();
}

// Start-up: classes, artwork loaded and checked, main timeline built, first frame rendered.
// Taking down the previous run's game is not counted.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        takeDown();
        state.ResumeTiming();
        startGame();
        platform::Renderer renderer;
        auto image = platform::makeImageSurface(800, 600);
        platform::Runtime::current().frame();
        renderer.render(*platform::Runtime::current().stage(), image.get(), true);
        benchmark::DoNotOptimize(image.get());
    }
    takeDown();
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

// A fresh game in the round with task `task` open, reached by taps as a player would. Returns
// its clock, at the time reached.
std::shared_ptr<platform::VirtualClock> openTask(int task) {
    auto clock = startFresh();
    auto& rt = platform::Runtime::current();
    platform::headless::ScriptOptions options;
    options.runFrame = [&](int64_t nowMs) {
        clock->set(nowMs);
        rt.frame();
    };
    std::ostringstream out;
    options.out = options.err = &out;
    platform::headless::ScriptRunner runner(options);
    std::string n = std::to_string(task);
    if (runner.runText("frames 3\ntap play_mc\nexpect label game\ntap p" + n + "\nframes 10\nexpect frame panel_mc " + n +
                           "\n",
                       "open task") != 0)
        throw std::runtime_error("task " + n + " did not open: " + out.str());
    return clock;
}

// Whether the round still shows task `task` (a door may have ended it).
bool taskStillOpen(int task) {
    auto root = platform::Runtime::current().mainTimeline();
    if (!root || root->currentLabel() != "game") return false;
    auto panel = std::dynamic_pointer_cast<platform::MovieClip>(platform::headless::resolvePath(*root, "panel_mc"));
    return panel && panel->currentFrame() == task;
}

// A frame of the round with a task open (argument: the task), drawn always (`forced`) or only
// when something changed, as the program runs it. The pointer rests; the clock runs at 30
// frames a second. The round is opened again every five seconds of its clock, before a door
// could end it, outside the timing.
void roundWithTaskFrame(benchmark::State& state, bool forced) {
    const int task = static_cast<int>(state.range(0));
    constexpr int kFramesPerOpening = 150;
    platform::Renderer renderer;
    auto image = platform::makeImageSurface(800, 600);
    std::shared_ptr<platform::VirtualClock> clock;
    int frame = kFramesPerOpening;
    for (auto _ : state) {
        if (frame == kFramesPerOpening) {
            state.PauseTiming();
            if (clock && !taskStillOpen(task)) {
                state.SkipWithError("the task closed before it was opened again");
                break;
            }
            if (clock) app::stopGame();
            clock = openTask(task);
            renderer.render(*platform::Runtime::current().stage(), image.get(), true);
            frame = 0;
            state.ResumeTiming();
        }
        auto& rt = platform::Runtime::current();
        clock->advance(1000 / platform::Runtime::kFrameRate);
        rt.frame();
        renderer.render(*rt.stage(), image.get(), forced);
        ++frame;
    }
    app::stopGame();
}
void BM_RoundWithTaskFrameForcedRender(benchmark::State& state) { roundWithTaskFrame(state, true); }
void BM_RoundWithTaskFrame(benchmark::State& state) { roundWithTaskFrame(state, false); }
BENCHMARK(BM_RoundWithTaskFrameForcedRender)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundWithTaskFrame)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Tween engine benchmarks: frame updates of many live tweens against a bare loop that does the
// same easing and writes, steady churn, bursts of adds, overwrite churn, the check of the list's
// invariant and the equations.
// Every benchmark reports the heap allocations it made per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <span>
#include <memory>
#include <vector>

#include "platform/core/runtime.h"
#include "tests/test_support/counting_allocator.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/Tweens.h"

#ifdef TALLIMOO_BENCH_TWEENY
#include <tweeny/tweeny.h>
#endif

namespace {

using platform::Record;
using platform::Value;
using velmora::transitions::Equations;
using velmora::transitions::EquationFn;
using velmora::transitions::Tweens;

struct World {
    std::shared_ptr<platform::VirtualClock> clock;
    std::vector<std::shared_ptr<platform::Sprite>> sprites;

    explicit World(size_t n) {
        platform::Runtime::reset();
        Tweens::resetForTests();
        clock = std::make_shared<platform::VirtualClock>();
        clock->set(1000);
        platform::Runtime::current().setClock(clock);
        sprites.reserve(n);
        for (size_t i = 0; i < n; ++i) sprites.push_back(platform::DisplayObject::make<platform::Sprite>());
    }
    ~World() { Tweens::resetForTests(); }
    void frame() {
        clock->advance(16);
        platform::broadcastEnterFrame();
    }
};

Value bounceParams(double scale, double seconds, const Value& onComplete = Value(), const char* transition = "easeOutElastic") {
    auto p = Record::make({{"time", seconds}, {"scaleX", scale}, {"scaleY", scale}, {"transition", transition}});
    if (!onComplete.isUndefined()) p->set("onComplete", onComplete);
    return p;
}

void reportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(test_support::allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// The two easings the frame benchmarks compare: out-elastic, the game's bounce, and out-expo,
// the default easing and the common one, which costs half as much and so shows more of the
// engine's own cost.
struct Easing {
    const char* name;
    EquationFn equation;
};
const Easing kElastic{"easeOutElastic", &Equations::easeOutElastic};
const Easing kExpo{"easeOutExpo", &Equations::easeOutExpo};

// One frame of N live 2-property tweens that never finish in the run.
void BM_FrameLiveTweens(benchmark::State& state, Easing easing) {
    World world(static_cast<size_t>(state.range(0)));
    Value params = bounceParams(1.1, 1e6, Value(), easing.name);
    for (auto& s : world.sprites) Tweens::addTween(s, params);
    world.frame();  // first update: start values
    const uint64_t before = test_support::allocationCount();
    for (auto _ : state) world.frame();
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_FrameLiveTweens, elastic, kElastic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameLiveTweens, expo, kExpo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The baseline of BM_FrameLiveTweens: the same work without the engine. Per frame it reads the
// clock once, and for each of its sprites evaluates the same equation with the same arguments
// (time since the start, start 1, change 0.1, the same duration, the same null parameter object)
// for scaleX and for scaleY, and writes each through the sprite's numeric slot, the same setter
// the engine writes through.
class BareLoop {
public:
    BareLoop(std::span<const std::shared_ptr<platform::Sprite>> sprites, Easing easing) : easing_(easing) {
        for (auto& s : sprites) items_.push_back({s.get(), s->numericSlot("scaleX"), s->numericSlot("scaleY"), 1.0, 1.1});
    }
    void frame(World& world) {
        world.clock->advance(16);
        const double t = static_cast<double>(platform::getTimer()) - kTimeStart;
        const EquationFn equation = easing_.equation;
        for (auto& item : items_) {
            item.target->setSlot(item.slotX, equation(t, item.start, item.end - item.start, kDuration, noParams_));
            item.target->setSlot(item.slotY, equation(t, item.start, item.end - item.start, kDuration, noParams_));
        }
        benchmark::ClobberMemory();
    }

private:
    static constexpr double kTimeStart = 1000, kDuration = 1e9;
    struct Item {
        platform::Object* target;
        int slotX, slotY;
        double start, end;
    };
    Easing easing_;
    std::vector<Item> items_;
    const Value noParams_{nullptr};
};

void BM_FrameBareLoop(benchmark::State& state, Easing easing) {
    World world(static_cast<size_t>(state.range(0)));
    BareLoop bare(world.sprites, easing);
    const uint64_t before = test_support::allocationCount();
    for (auto _ : state) bare.frame(world);
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_FrameBareLoop, elastic, kElastic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameBareLoop, expo, kExpo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

#ifdef TALLIMOO_BENCH_TWEENY
// The same frame with a header-only tween library from Debian: one 2-value tween per sprite with
// the same easing over the same duration, stepped by the frame's 16 ms, its values written
// through the same slots. Its easings compute in single precision.
class TweenyLoop {
public:
    TweenyLoop(std::span<const std::shared_ptr<platform::Sprite>> sprites, Easing easing) {
        for (auto& s : sprites) {
            auto tween = tweeny::from(1.0, 1.0).to(1.1, 1.1).during(1000000000u);
            if (easing.equation == kExpo.equation)
                tween.via(tweeny::easing::exponentialOut, tweeny::easing::exponentialOut);
            else
                tween.via(tweeny::easing::elasticOut, tweeny::easing::elasticOut);
            items_.push_back({s.get(), s->numericSlot("scaleX"), s->numericSlot("scaleY"), std::move(tween)});
        }
    }
    void frame(World& world) {
        world.clock->advance(16);
        for (auto& item : items_) {
            const auto& values = item.tween.step(16u);
            item.target->setSlot(item.slotX, values[0]);
            item.target->setSlot(item.slotY, values[1]);
        }
        benchmark::ClobberMemory();
    }

private:
    struct Item {
        platform::Object* target;
        int slotX, slotY;
        tweeny::tween<double, double> tween;
    };
    std::vector<Item> items_;
};
#endif

// The engine, the bare loop (and the outside library when it is installed) side by side: every
// iteration runs one frame of each, on sprites of their own, in turns that change the order each
// time, and times each by the thread's CPU clock, so that a machine busy with other work slows all
// alike. "ratio" is the engine's time over the bare loop's, "vs_tweeny" over the library's;
// "engine_us", "bare_us" and "tweeny_us" are the mean times of a frame.
void BM_FrameEngineOverBareLoop(benchmark::State& state, Easing easing) {
    const size_t n = static_cast<size_t>(state.range(0));
    World world(3 * n);
    Value params = bounceParams(1.1, 1e6, Value(), easing.name);
    for (size_t i = 0; i < n; ++i) Tweens::addTween(world.sprites[i], params);
    world.frame();  // first update: start values
    BareLoop bare(std::span(world.sprites).subspan(n, n), easing);
    std::vector<std::function<void()>> contestants = {[&] { world.frame(); }, [&] { bare.frame(world); }};
#ifdef TALLIMOO_BENCH_TWEENY
    TweenyLoop tweeny(std::span(world.sprites).subspan(2 * n, n), easing);
    contestants.push_back([&] { tweeny.frame(world); });
#endif
    auto cpuNow = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
    };
    std::vector<double> ns(contestants.size(), 0);
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < contestants.size(); ++k) {
            const size_t c = (first + k) % contestants.size();
            const double start = cpuNow();
            contestants[c]();
            ns[c] += cpuNow() - start;
        }
        first = (first + 1) % contestants.size();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = ns[0] / frames / 1000;
    state.counters["bare_us"] = ns[1] / frames / 1000;
    state.counters["ratio"] = ns[0] / ns[1];
    if (ns.size() > 2) {
        state.counters["tweeny_us"] = ns[2] / frames / 1000;
        state.counters["vs_tweeny"] = ns[0] / ns[2];
    }
}
BENCHMARK_CAPTURE(BM_FrameEngineOverBareLoop, elastic, kElastic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameEngineOverBareLoop, expo, kExpo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// N targets with steady churn: each tween runs 0.5 s and its onComplete starts a new one on the
// same target. Starts are staggered so that about 1/30 of the tweens finish in every frame.
void BM_FrameSteadyChurn(benchmark::State& state) {
    World world(static_cast<size_t>(state.range(0)));
    std::shared_ptr<Record> params;
    auto again = platform::Function::make([&params](const Value& self, std::span<const Value>) {
        Tweens::addTween(self, params);
        return Value();
    });
    params = std::static_pointer_cast<Record>(bounceParams(1.1, 0.5, Value(again)).asObject());
    for (size_t i = 0; i < world.sprites.size(); ++i) {
        if (i % (world.sprites.size() / 30 + 1) == 0) world.frame();
        Tweens::addTween(world.sprites[i], params);
    }
    for (int i = 0; i < 40; ++i) world.frame();  // reach the steady state
    const uint64_t before = test_support::allocationCount();
    for (auto _ : state) world.frame();
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    params->remove("onComplete");  // break the cycle params -> function -> params
}
BENCHMARK(BM_FrameSteadyChurn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A burst of N tweens added in one frame, and that frame.
void BM_BurstOfAdds(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    World world(n);
    Value params = bounceParams(1.1, 0.5);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = test_support::allocationCount();
        for (auto& s : world.sprites) Tweens::addTween(s, params);
        world.frame();
        allocations += test_support::allocationCount() - before;
        state.PauseTiming();
        Tweens::removeAllTweens();
        world.frame();
        world.frame();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BurstOfAdds)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One addTween to a fresh target while 10,000 tweens are live.
void BM_AddTweenAt10kLive(benchmark::State& state) {
    constexpr size_t kLive = 10000, kFresh = 10000;
    World world(kLive + kFresh);
    Value params = bounceParams(1.1, 1e6);
    auto refill = [&] {
        Tweens::resetForTests();
        for (size_t i = 0; i < kLive; ++i) Tweens::addTween(world.sprites[i], params);
        world.frame();
    };
    refill();
    size_t next = kLive;
    const uint64_t before = test_support::allocationCount();
    uint64_t pausedAllocations = 0;
    for (auto _ : state) {
        if (next == world.sprites.size()) {
            state.PauseTiming();
            const uint64_t mark = test_support::allocationCount();
            refill();
            pausedAllocations += test_support::allocationCount() - mark;
            next = kLive;
            state.ResumeTiming();
        }
        Tweens::addTween(world.sprites[next++], params);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(test_support::allocationCount() - before - pausedAllocations),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AddTweenAt10kLive)->Unit(benchmark::kNanosecond);

// Roll-over and roll-out on 1,000 buttons: every add overwrites the running tween of its button.
void BM_OverwriteChurn(benchmark::State& state) {
    World world(1000);
    Value over = bounceParams(1.1, 0.5);
    Value out = bounceParams(1.0, 0.5);
    for (auto& s : world.sprites) Tweens::addTween(s, over);
    size_t i = 0;
    const uint64_t before = test_support::allocationCount();
    for (auto _ : state) {
        auto& button = world.sprites[i % world.sprites.size()];
        Tweens::addTween(button, (i / world.sprites.size()) % 2 ? over : out);
        if (++i % 64 == 0) world.frame();  // frames take the emptied slots out
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_OverwriteChurn)->Unit(benchmark::kNanosecond);

// The check of the tween list's invariant, which builds with assertions run after every operation
// that changes the engine (pauseTweens: after each tween it pauses), with N tweens of one target.
// Its time grows linearly with N (the "BigO" line).
void BM_ListInvariantCheck(benchmark::State& state) {
    World world(1);
    auto params = Record::make({{"time", 1e6}, {"x", 5}, {"overwrite", false}});
    for (int64_t i = 0; i < state.range(0); ++i) Tweens::addTween(world.sprites[0], params);
    const uint64_t before = test_support::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(Tweens::listInvariantBreach());
    reportAllocations(state, before);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListInvariantCheck)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// Each equation's cost.
void BM_Equation(benchmark::State& state, EquationFn fn) {
    const Value noParams(nullptr);
    double t = 0, sum = 0;
    for (auto _ : state) {
        sum += fn(t, 1, 0.1, 500, noParams);
        t += 0.37;
        if (t > 500) t = 0;
    }
    benchmark::DoNotOptimize(sum);
}
#define EQUATION(name) BENCHMARK_CAPTURE(BM_Equation, name, &Equations::name)
EQUATION(easeNone);
EQUATION(easeInQuad);
EQUATION(easeOutQuad);
EQUATION(easeInOutQuad);
EQUATION(easeOutInQuad);
EQUATION(easeInCubic);
EQUATION(easeOutCubic);
EQUATION(easeInOutCubic);
EQUATION(easeOutInCubic);
EQUATION(easeInQuart);
EQUATION(easeOutQuart);
EQUATION(easeInOutQuart);
EQUATION(easeOutInQuart);
EQUATION(easeInQuint);
EQUATION(easeOutQuint);
EQUATION(easeInOutQuint);
EQUATION(easeOutInQuint);
EQUATION(easeInSine);
EQUATION(easeOutSine);
EQUATION(easeInOutSine);
EQUATION(easeOutInSine);
EQUATION(easeInCirc);
EQUATION(easeOutCirc);
EQUATION(easeInOutCirc);
EQUATION(easeOutInCirc);
EQUATION(easeInExpo);
EQUATION(easeOutExpo);
EQUATION(easeInOutExpo);
EQUATION(easeOutInExpo);
EQUATION(easeInElastic);
EQUATION(easeOutElastic);
EQUATION(easeInOutElastic);
EQUATION(easeOutInElastic);
EQUATION(easeInBack);
EQUATION(easeOutBack);
EQUATION(easeInOutBack);
EQUATION(easeOutInBack);
EQUATION(easeInBounce);
EQUATION(easeOutBounce);
EQUATION(easeInOutBounce);
EQUATION(easeOutInBounce);

}  // namespace

BENCHMARK_MAIN();

// Cost of rendering one frame of a busy 800 x 600 stage: 150 rounded rectangles with strokes
// (a third of them rotated) and a few text fields. The frame budget is 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/sprite.h"
#include "platform/render/renderer.h"

namespace {

using namespace platform;

std::shared_ptr<Stage> busyStage() {
    auto stage = DisplayObject::make<Stage>();
    for (int i = 0; i < 150; ++i) {
        auto tile = DisplayObject::make<Sprite>();
        Graphics& g = tile->graphics();
        g.lineStyle(3, 0x203040);
        g.beginFill(0x40a0e0 + static_cast<uint32_t>(i * 0x0305));
        g.drawRoundRect(-30, -20, 60, 40, 16);
        g.endFill();
        tile->setX(40 + (i % 15) * 52);
        tile->setY(40 + (i / 15) * 56);
        if (i % 3 == 0) tile->setRotation(i * 7.0);
        stage->addChild(tile);
    }
    for (int i = 0; i < 12; ++i) {
        auto label = DisplayObject::make<TextField>();
        TextFormat format;
        format.size = 18;
        format.bold = i % 2 == 0;
        format.align = TextFormat::Align::Center;
        label->setFormat(format);
        label->setBoxSize(180, 30);
        label->setText("Score " + std::to_string(i * 125));
        label->setX(20 + (i % 4) * 190);
        label->setY(20 + (i / 4) * 200);
        stage->addChild(label);
    }
    return stage;
}

// The usual frame: content cached, every object composed again (forced, so the unchanged-frame
// skip does not hide the cost).
void BM_RenderFrameCached(benchmark::State& state) {
    auto stage = busyStage();
    Renderer renderer;
    SurfacePtr target = makeImageSurface(800, 600);
    renderer.render(*stage, target.get(), true);
    for (auto _ : state) renderer.render(*stage, target.get(), true);
}
BENCHMARK(BM_RenderFrameCached)->Unit(benchmark::kMillisecond);

// Objects moving and turning every frame: still composition only.
void BM_RenderFrameMoving(benchmark::State& state) {
    auto stage = busyStage();
    Renderer renderer;
    SurfacePtr target = makeImageSurface(800, 600);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < stage->numChildren(); ++i) {
            auto child = stage->getChildAt(i);
            child->setX(child->x() + (frame % 2 ? 0.5 : -0.5));
            if (i % 3 == 0) child->setRotation(child->rotation() + 1);
        }
        renderer.render(*stage, target.get());
    }
}
BENCHMARK(BM_RenderFrameMoving)->Unit(benchmark::kMillisecond);

// The worst case: every cached surface drawn again from its paths and text (a new renderer).
void BM_RenderFrameCold(benchmark::State& state) {
    auto stage = busyStage();
    SurfacePtr target = makeImageSurface(800, 600);
    for (auto _ : state) {
        Renderer renderer;
        renderer.render(*stage, target.get(), true);
    }
}
BENCHMARK(BM_RenderFrameCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

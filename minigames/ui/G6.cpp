/*
 * Runs the tooth-brushing task as two PointerStroke phases on the stage. start_game arms the paste
 * stroke, whose release succeeds only when every point of arrow1 was hit; that stroke is then
 * dropped and the next button appears. next_handler arms a move-only brush stroke that shows foam
 * bubbles through the brush's hit_mc. finish drops that stroke and starts a per-frame fade of the
 * whole foam, which calls complete once the foam is transparent.
 */
#include "minigames/ui/G6.h"

#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/mechanics/point_tracing.h"
#include "minigames/register.h"
#include "platform/core/stage.h"

namespace ui {

namespace et = platform::event_type;
using platform::EventListener;
using platform::MovieClip;

namespace {
// Regions handed to set_cursor for the tube and for the brush.
const platform::Rectangle kPasteArea{172, 177, 450, 271};
const platform::Rectangle kBrushArea{172, 107, 550, 373};
}  // namespace

void G6::bindChildren() {
    BaseGame::bindChildren();
    bind(arrow1, "arrow1");
    bind(toothpaste_mc, "toothpaste_mc");
    bind(paopao_mc, "paopao_mc");
    bind(zi_mc, "zi_mc");
    bind(toothbrush_mc, "toothbrush_mc");
    bind(next_mc, "next_mc");
}

void G6::init_ui() {
    BaseGame::init_ui();
    // total counts every child of the foam, whether it is a bubble or not.
    total = paopao_mc->numChildren();
    for (int i = 0; i < total; ++i) {
        if (auto bubble = std::dynamic_pointer_cast<MovieClip>(paopao_mc->getChildAt(i))) {
            // Alpha 0 marks a bubble as not yet shown; move4brush skips bubbles at alpha 1 or
            // above.
            bubble->setAlpha(0);
            bubble->gotoAndStop(1);
        }
    }
    toothbrush_mc->gotoAndStop(1);
    next_mc->setVisible(false);
    minigames::applyButtonEffect(next_mc);
    nextListener_ = next_mc->connect(et::CLICK, EventListener::method(this, &G6::next_handler));
    arrow1->setMouseChildren(false);
    arrow1->setMouseEnabled(false);
}

void G6::start_game() {
    BaseGame::start_game();
    hited = 0;
    apps::CursorApp::set_cursor(toothpaste_mc, kPasteArea);
    paste_.listen(*this, {stage()}, *stage(),
                  {.press = &G6::down4paste, .move = &G6::move4paste, .release = &G6::stop4paste});
}

bool G6::down4paste(platform::MouseEvent&) {
    minigames::clearHits(minigames::tracePoints(arrow1.get()));
    return true;
}

void G6::move4paste(platform::MouseEvent&) {
    minigames::markHits(minigames::tracePoints(arrow1.get()), stage()->mouseX(), stage()->mouseY());
}

void G6::stop4paste(platform::MouseEvent&) {
    if (!minigames::allHit(minigames::tracePoints(arrow1.get()))) return;  // missed a point: try again
    // Dropping the paste stroke stops further paste moves and releases before the brush phase
    // begins.
    paste_.reset();
    toothbrush_mc->gotoAndStop(2);
    next_mc->setVisible(true);
    arrow1->setVisible(false);
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    toothpaste_mc->setVisible(false);
}

void G6::next_handler(platform::MouseEvent&) {
    next_mc->setVisible(false);
    toothbrush_mc->gotoAndStop(3);
    apps::CursorApp::set_cursor(toothbrush_mc, kBrushArea);
    brush_.listen(*this, {stage()}, *stage(), {.move = &G6::move4brush});
}

void G6::move4brush(platform::MouseEvent&) {
    auto brushHead = toothbrush_mc->child<MovieClip>("hit_mc");
    // A null hit_mc skips the scan but still reaches the finish check.
    for (int i = 0; i < total && brushHead; ++i) {
        auto bubble = std::dynamic_pointer_cast<MovieClip>(paopao_mc->getChildAt(i));
        if (!bubble || bubble->alpha() >= 1 || !bubble->hitTestObject(*brushHead)) continue;
        bubble->setAlpha(1);
        bubble->play();
        ++hited;
        break;  // one bubble per move
    }
    // With total 0 the first brush move finishes the task; with 12 bubbles it takes at least 12
    // moves, since each move shows at most one.
    if (hited >= total) finish();
}

void G6::finish() {
    // The brush stroke is reset first, so no further move reaches move4brush and finish runs once.
    brush_.reset();
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    toothbrush_mc->setVisible(false);
    fadeListener_ = connect(et::ENTER_FRAME, EventListener::method(this, &G6::fade_out));
    zi_mc->setVisible(false);
}

void G6::fade_out(platform::Event&) {
    // The alpha is read back after each step: the runtime keeps it in 1/256 steps.
    paopao_mc->setAlpha(paopao_mc->alpha() - 0.05);
    // Starting from alpha 1, the foam takes about twenty frames to fade; the listener is dropped
    // before complete so the fade stops.
    if (paopao_mc->alpha() <= 0) {
        fadeListener_.reset();
        complete();
    }
}

void G6::destroy() {
    BaseGame::destroy();
    // Clears the cursor and drops every connection and stroke, whichever phase the task was in.
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    nextListener_.reset();
    paste_.reset();
    brush_.reset();
    fadeListener_.reset();
}

}  // namespace ui

namespace minigames {

void registerG6(platform::ClassRegistry& classes) {
    classes.add<ui::G6>("ui::G6", {"done_mc", "exit_mc", "arrow1", "toothpaste_mc", "paopao_mc", "zi_mc",
                                   "toothbrush_mc", "toothbrush_mc.hit_mc", "next_mc"},
                        // An arrow may have no points at all (the first stroke passes), but a
                        // gap would hide the points after it.
                        {{"arrow1.pt", 0}});
}

}  // namespace minigames

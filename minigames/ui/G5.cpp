/*
 * Runs the hair task. A press on arrow_mc starts a stroke, each move marks the points of arrow
 * "a"+checkId under the pointer, and the release checks them. checkId picks both the arrow and the
 * strand, so a success moves arrow_mc's frame, the strand and checkId on together; right counts
 * successes toward kStrands.
 */
#include "minigames/ui/G5.h"

#include <string>

#include "minigames/register.h"
#include "platform/core/stage.h"

namespace ui {

using platform::MovieClip;

void G5::bindChildren() {
    BaseGame::bindChildren();
    bind(arrow_mc, "arrow_mc");
    bind(hair_mc, "hair_mc");
}

void G5::init_ui() {
    BaseGame::init_ui();
    line.addTo(*this);
    for (int k = 1; k <= kStrands; ++k) {
        if (auto strand = hair_mc->child<MovieClip>("b" + std::to_string(k))) {
            strand->gotoAndStop(1);
            // Strands take no pointer input; only the arrow starts strokes.
            strand->setMouseChildren(false);
            strand->setButtonMode(false);
        }
    }
    stroke_.listen(*this, {arrow_mc.get()}, *this,
                   {.press = &G5::before_drag, .move = &G5::move_handler, .release = &G5::stop_move});
    arrow_mc->gotoAndStop(1);
}

void G5::start_game() {
    BaseGame::start_game();
    right = 0;
}

bool G5::before_drag(platform::MouseEvent&) {
    // After the last strand the arrow clip shows no arrow: a press there starts nothing.
    auto arrow = arrow_mc->child<MovieClip>("a" + std::to_string(checkId));
    if (!arrow) return false;
    // Any line left from the previous stroke is cleared before the new one starts at the press
    // point.
    line.clear();
    line.start(mouseX(), mouseY());
    checkArrow = arrow;
    minigames::clearHits(minigames::tracePoints(checkArrow.get()));
    return true;
}

void G5::move_handler(platform::MouseEvent&) {
    line.extend(mouseX(), mouseY());
    // Hits are tested at the stage pointer position, not at the task-local mouse point the line
    // uses.
    if (auto* s = stage()) minigames::markHits(minigames::tracePoints(checkArrow.get()), s->pointerX(), s->pointerY());
}

void G5::stop_move(platform::MouseEvent&) {
    line.clear();
    if (!minigames::allHit(minigames::tracePoints(checkArrow.get()))) return;  // a missed point: the same arrow again
    auto strand = hair_mc->child<MovieClip>("b" + std::to_string(checkId));
    // With checkId 3, strand b3 shows frame 2 and loses its filters, and the next press looks for
    // arrow a4.
    arrow_mc->nextFrame();
    if (strand) {
        strand->gotoAndStop(2);
        strand->setFilters({});
    }
    checkId += 1;
    right += 1;
    // The eighth success, when right reaches 8, completes the task.
    if (right >= kStrands) complete();
}

void G5::destroy() {
    BaseGame::destroy();
    stroke_.reset();
    line.clear();
}

}  // namespace ui

namespace minigames {

void registerG5(platform::ClassRegistry& classes) {
    std::vector<std::pair<std::string, int>> series{{"hair_mc.b", ui::G5::kStrands}, {"arrow_mc.a", ui::G5::kStrands}};
    // An arrow may have no points at all, but a gap would hide the points after it.
    for (int k = 1; k <= ui::G5::kStrands; ++k) series.emplace_back("arrow_mc.a" + std::to_string(k) + ".pt", 0);
    classes.add<ui::G5>("ui::G5", {"done_mc", "exit_mc", "arrow_mc", "hair_mc"}, std::move(series));
}

}  // namespace minigames

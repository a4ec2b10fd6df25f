/*
 * Runs the two-leg tracing task. A press on either leg starts a stroke through PointerStroke, each
 * move marks the points of that leg's arrow under the pointer, and the release checks them. totals
 * holds the point count of each leg's current arrow; init_leg refreshes it whenever a leg changes
 * frame, and strokePoints trims the traced arrow's points to that count. checkId and checkArrow
 * are set on the press and tie the later move and release calls to one leg.
 */
#include "minigames/ui/G2.h"

#include <string>

#include "minigames/register.h"
#include "platform/core/stage.h"

namespace ui {

using platform::MovieClip;

namespace {
// A leg on frame 3 gives its child "arrow3"; the result is null when no such child exists.
std::shared_ptr<MovieClip> arrowOf(const MovieClip& leg) {
    return leg.child<MovieClip>("arrow" + std::to_string(leg.currentFrame()));
}
}  // namespace

void G2::bindChildren() {
    BaseGame::bindChildren();
    bind(leg1, "leg1");
    bind(leg2, "leg2");
}

void G2::init_ui() {
    BaseGame::init_ui();
    leg1->gotoAndStop(1);
    leg2->gotoAndStop(1);
    line.addTo(*this);
    // Presses are heard on the two legs only; moves and releases are heard on the stage.
    stroke_.listen(*this, {leg1.get(), leg2.get()}, *stage(),
                   {.press = &G2::before_draw, .move = &G2::move_handler, .release = &G2::up_handler});
}

void G2::start_game() {
    BaseGame::start_game();
    totals = {};
    finished = 0;
    init_leg(1);
    init_leg(2);
}

void G2::init_leg(int id) {
    // Ids outside 1..2 would index past totals or reach its unused slot 0.
    if (id < 1 || id > 2) return;
    totals[id] = 0;
    auto leg = child<MovieClip>("leg" + std::to_string(id));
    auto points = minigames::tracePoints(leg ? arrowOf(*leg).get() : nullptr);
    minigames::clearHits(points);
    totals[id] = static_cast<int>(points.size());
}

minigames::TracePoints G2::strokePoints() const {
    auto points = minigames::tracePoints(checkArrow.get());
    size_t total = checkId >= 1 && checkId <= 2 ? static_cast<size_t>(totals[checkId]) : 0;
    if (points.size() > total) points.resize(total);
    return points;
}

bool G2::before_draw(platform::MouseEvent& e) {
    // The line starts even when the press is refused below.
    line.start(mouseX(), mouseY());
    auto* leg = dynamic_cast<MovieClip*>(e.currentTarget());
    if (!leg) return false;
    // The leg's number is the last character of its name: "leg1" gives 1.
    const std::string& name = leg->name();
    char last = name.empty() ? '0' : name.back();
    // A non-digit last character gives 0, for which strokePoints returns no points.
    checkId = last >= '0' && last <= '9' ? last - '0' : 0;
    checkArrow = arrowOf(*leg);
    minigames::clearHits(strokePoints());
    return true;
}

void G2::move_handler(platform::MouseEvent&) {
    line.extend(mouseX(), mouseY());
    if (auto* s = stage()) minigames::markHits(strokePoints(), s->pointerX(), s->pointerY());
}

void G2::up_handler(platform::MouseEvent&) {
    line.clear();
    if (!minigames::allHit(strokePoints())) return;  // a missed point: the same arrow again
    auto* leg = checkArrow ? dynamic_cast<MovieClip*>(checkArrow->parent()) : nullptr;
    if (!leg) return;
    // A leg on frame 6 moves to frame 7, kFinishedFrame, and stops taking presses; the second leg
    // to finish completes the task.
    leg->nextFrame();
    if (leg->currentFrame() == kFinishedFrame) {
        stroke_.ignorePresses(*leg);
        finished += 1;
        if (finished > 1) complete();
    } else {
        // The leg's new arrow gets its own point count and cleared hits.
        init_leg(checkId);
    }
}

void G2::destroy() {
    BaseGame::destroy();
    line.remove();
    stroke_.reset();
}

}  // namespace ui

namespace minigames {

void registerG2(platform::ClassRegistry& classes) {
    std::vector<std::pair<std::string, int>> series;
    for (const char* leg : {"leg1", "leg2"}) {
        series.emplace_back(std::string(leg) + ".arrow", 6);
        // An arrow may have no points at all, but a gap would hide the points after it.
        for (int f = 1; f <= 6; ++f) series.emplace_back(std::string(leg) + ".arrow" + std::to_string(f) + ".pt", 0);
    }
    classes.add<ui::G2>("ui::G2", {"done_mc", "exit_mc", "leg1", "leg2"}, std::move(series));
}

}  // namespace minigames

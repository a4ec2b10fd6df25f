/*
 * Keeps a single clip on the pointer. set_cursor swaps the clip and its stage "mouseMove"
 * listener. move_cursor puts the clip at its parent's pointer position, then pushes it back inside
 * the restriction rectangle. All of this state lives in file-scope globals.
 */
#include "minigames/apps/CursorApp.h"

#include "platform/core/process_state.h"
#include "platform/core/stage.h"

namespace apps {

namespace {
std::shared_ptr<platform::MovieClip> cursorMc;
std::optional<platform::Rectangle> restrictRect;
// The "mouseMove" listener on the stage the clip was on: it goes even when the clip has left the
// stage in the meantime.
platform::Connection moveListener;
// A process state reset of static state calls set_cursor() with no clip, dropping the clip, its
// listener and the rectangle.
const platform::ProcessStateReset kNoCursor{platform::ResetOrder::StaticState, [] { CursorApp::set_cursor(); }};
}  // namespace

void CursorApp::set_cursor(const std::shared_ptr<platform::MovieClip>& mc, std::optional<platform::Rectangle> rect) {
    if (cursorMc) {
        moveListener.reset();
        cursorMc = nullptr;
    }
    if (mc) {
        cursorMc = mc;
        mc->setMouseChildren(false);
        mc->setMouseEnabled(false);
        // A clip that is not yet on a stage gets no listener, so it never follows the pointer.
        if (auto* stage = mc->stage())
            moveListener = stage->connect(platform::event_type::MOUSE_MOVE,
                                          platform::EventListener::function(&CursorApp::move_cursor));
    }
    set_restrict(rect);
}

void CursorApp::set_restrict(std::optional<platform::Rectangle> rect) { restrictRect = rect; }

std::shared_ptr<platform::MovieClip> CursorApp::cursor() { return cursorMc; }

void CursorApp::move_cursor(platform::MouseEvent&) {
    auto mc = cursorMc;  // a listener may not outlive the clip it moves
    if (!mc || !mc->parent()) return;
    mc->setX(mc->parent()->mouseX());
    mc->setY(mc->parent()->mouseY());
    if (!restrictRect) return;
    const platform::Rectangle& r = *restrictRect;
    const platform::Rectangle b = mc->getRect(mc->root());
    // Bounds are measured in root coordinates. Example: bounds left 160 against region left 172
    // moves x by +12. When the clip overflows both sides, only the left edge is corrected, and
    // likewise top over bottom.
    if (b.left() < r.left())
        mc->setX(mc->x() + (r.left() - b.left()));
    else if (b.right() > r.right())
        mc->setX(mc->x() - (b.right() - r.right()));
    if (b.top() < r.top())
        mc->setY(mc->y() + (r.top() - b.top()));
    else if (b.bottom() > r.bottom())
        mc->setY(mc->y() - (b.bottom() - r.bottom()));
}

}  // namespace apps

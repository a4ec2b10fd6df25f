#include "minigames/apps/CursorApp.h"

#include "platform/core/stage.h"

namespace apps {

namespace {
std::shared_ptr<platform::MovieClip> cursorMc;
std::optional<platform::Rectangle> restrictRect;
// The stage the "mouseMove" listener was added to: the listener is removed there even when the
// clip has left the stage in the meantime.
std::weak_ptr<platform::Object> listenedStage;
}  // namespace

void CursorApp::set_cursor(const std::shared_ptr<platform::MovieClip>& mc, std::optional<platform::Rectangle> rect) {
    const auto listener = platform::EventListener::function(&CursorApp::move_cursor);
    if (cursorMc) {
        if (auto stage = std::dynamic_pointer_cast<platform::EventDispatcher>(listenedStage.lock()))
            stage->removeEventListener(platform::event_type::MOUSE_MOVE, listener);
        listenedStage.reset();
        cursorMc = nullptr;
    }
    if (mc) {
        cursorMc = mc;
        mc->setMouseChildren(false);
        mc->setMouseEnabled(false);
        if (auto* stage = mc->stage()) {
            stage->addEventListener(platform::event_type::MOUSE_MOVE, listener);
            listenedStage = stage->weak_from_this();
        }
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

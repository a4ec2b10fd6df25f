/*
 * Holds a button's looks and hit area and picks the look to show from its state. The runtime sets
 * that state as the pointer moves and presses, and each real change of state marks the display as
 * changed.
 */
#include "platform/core/simple_button.h"

namespace platform {

void SimpleButton::setStates(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                             std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit) {
    up_ = std::move(up);
    // Missing looks fall back in a chain: over to up, down to over, hit to up. If only up is
    // given, all four are the same object.
    over_ = over ? std::move(over) : up_;
    down_ = down ? std::move(down) : over_;
    hit_ = hit ? std::move(hit) : up_;
    markDisplayChanged();
}
void SimpleButton::setState(State s) {
    // Marks the display only on a real change, so repeated hover updates do not force a redraw.
    if (state_ != s) markDisplayChanged();
    state_ = s;
}
std::shared_ptr<DisplayObject> SimpleButton::currentLook() const {
    switch (state_) {
        case State::Over: return over_;
        case State::Down: return down_;
        default: return up_;
    }
}
Rectangle SimpleButton::contentBounds(bool withStrokes) const {
    auto look = currentLook();
    if (!look) return {};
    return look->localMatrix().apply(look->contentBounds(withStrokes));
}
bool SimpleButton::hitsPoint(double x, double y, const Matrix& toStage) const {
    if (!hit_) return false;
    Matrix local = hit_->localMatrix();
    // Maps the point into the hit area's own coordinates and extends the stage matrix by its local
    // matrix before asking it.
    Point p = local.inverted().apply(Point{x, y});
    return hit_->hitsPoint(p.x, p.y, toStage * local);
}
std::string SimpleButton::className() const {
    return className_.empty() ? "flash.display::SimpleButton" : className_;
}

}  // namespace platform

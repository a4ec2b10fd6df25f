// Simple buttons: looks for up, over and down, and a hit area.
#pragma once

#include <memory>

#include "platform/core/display_object.h"

namespace platform {

// A button with up, over and down looks and a hit area; the look follows the pointer.
class SimpleButton : public InteractiveObject {
public:
    enum class State { Up, Over, Down };
    void setStates(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                   std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit);
    State state() const { return state_; }
    void setState(State s);
    // The display object shown now.
    std::shared_ptr<DisplayObject> currentLook() const;
    const std::shared_ptr<DisplayObject>& hitArea() const { return hit_; }
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitsPoint(double x, double y, const Matrix& toStage) const override;
    std::string className() const override;

private:
    std::shared_ptr<DisplayObject> up_, over_, down_, hit_;
    State state_ = State::Up;
};

}  // namespace platform

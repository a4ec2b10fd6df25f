// The bounce of a button: on roll-over it grows elastically to 1.1 times its resting size, on
// roll-out it springs back. Sprites and clips also get the hand cursor. The effect lives as long
// as its listeners on the button and removes them when the button leaves the stage.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/display_object.h"

namespace com::brunnik::effects {

class BubbleBtns {
    struct Token {};

public:
    // Attaches the effect to the button. Callers need not keep the result: the button's
    // listeners keep the effect alive, and the effect holds the button only weakly.
    static std::shared_ptr<BubbleBtns> attach(const std::shared_ptr<platform::InteractiveObject>& target);
    BubbleBtns(Token, const std::shared_ptr<platform::InteractiveObject>& target);

    std::shared_ptr<platform::InteractiveObject> target() const { return target_.lock(); }
    // The resting size (taken when the button reached the stage) and the size on roll-over.
    double iscaleX = std::numeric_limits<double>::quiet_NaN();
    double iscaleY = std::numeric_limits<double>::quiet_NaN();
    double maxScaleX = std::numeric_limits<double>::quiet_NaN();
    double maxScaleY = std::numeric_limits<double>::quiet_NaN();

private:
    void setUp();
    void over_handler(platform::MouseEvent& e);
    void out_handler(platform::MouseEvent& e);
    void onRemoved(platform::Event& e);
    void tweenTo(double scaleX, double scaleY);

    std::weak_ptr<platform::InteractiveObject> target_;
    std::weak_ptr<BubbleBtns> self_;
    std::vector<platform::Connection> listeners_;
};

}  // namespace com::brunnik::effects

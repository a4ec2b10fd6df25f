#include "app/com/brunnik/effects/BubbleBtns.h"

#include "platform/core/sprite.h"
#include "velmora/transitions/Tweens.h"

namespace com::brunnik::effects {

using platform::EventListener;
namespace event_type = platform::event_type;

std::shared_ptr<BubbleBtns> BubbleBtns::attach(const std::shared_ptr<platform::InteractiveObject>& target) {
    auto effect = std::make_shared<BubbleBtns>(Token{}, target);
    effect->self_ = effect;
    if (!target) return effect;
    if (target->stage())
        effect->setUp();
    else
        target->addEventListener(event_type::ADDED_TO_STAGE, EventListener::retaining(effect, &BubbleBtns::init));
    return effect;
}

BubbleBtns::BubbleBtns(Token, const std::shared_ptr<platform::InteractiveObject>& target) : target_(target) {}

void BubbleBtns::init(platform::Event&) { setUp(); }

void BubbleBtns::setUp() {
    auto target = target_.lock();
    auto self = self_.lock();
    if (!target || !self) return;
    target->removeEventListener(event_type::ADDED_TO_STAGE, EventListener::retaining(self, &BubbleBtns::init));
    target->addEventListener(event_type::REMOVED_FROM_STAGE, EventListener::retaining(self, &BubbleBtns::onRemoved));
    iscaleX = target->scaleX();
    iscaleY = target->scaleY();
    maxScaleX = target->scaleX() * 1.1;
    maxScaleY = target->scaleY() * 1.1;
    if (auto sprite = std::dynamic_pointer_cast<platform::Sprite>(target)) sprite->setButtonMode(true);
    target->addEventListener(event_type::ROLL_OVER, EventListener::retaining(self, &BubbleBtns::over_handler));
    target->addEventListener(event_type::ROLL_OUT, EventListener::retaining(self, &BubbleBtns::out_handler));
}

void BubbleBtns::over_handler(platform::MouseEvent&) { tweenTo(maxScaleX, maxScaleY); }

void BubbleBtns::out_handler(platform::MouseEvent&) { tweenTo(iscaleX, iscaleY); }

void BubbleBtns::tweenTo(double scaleX, double scaleY) {
    auto target = target_.lock();
    if (!target) return;
    velmora::transitions::Tweens::addTween(
        target, platform::Record::make({{"time", 0.5}, {"scaleX", scaleX}, {"scaleY", scaleY}, {"transition", "easeOutElastic"}}));
}

void BubbleBtns::onRemoved(platform::Event&) {
    auto target = target_.lock();
    auto self = self_.lock();
    if (!target || !self) return;
    // The last of these removals may release this effect: nothing touches it afterwards.
    target->removeEventListener(event_type::REMOVED_FROM_STAGE, EventListener::retaining(self, &BubbleBtns::onRemoved));
    target->removeEventListener(event_type::ROLL_OUT, EventListener::retaining(self, &BubbleBtns::out_handler));
    target->removeEventListener(event_type::ROLL_OVER, EventListener::retaining(self, &BubbleBtns::over_handler));
}

}  // namespace com::brunnik::effects

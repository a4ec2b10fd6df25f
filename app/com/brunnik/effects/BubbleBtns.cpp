#include "app/com/brunnik/effects/BubbleBtns.h"

#include "platform/core/sprite.h"
#include "velmora/transitions/Tweens.h"

namespace com::brunnik::effects {

using platform::EventListener;
namespace event_type = platform::event_type;

std::shared_ptr<BubbleBtns> BubbleBtns::attach(const std::shared_ptr<platform::InteractiveObject>& target) {
    auto effect = std::make_shared<BubbleBtns>(Token{}, target);
    effect->self_ = effect;
    // Until the button is on the stage, its waiting set-up keeps the effect alive.
    if (target) platform::whenOnStage(*target, [effect] { effect->setUp(); });
    return effect;
}

BubbleBtns::BubbleBtns(Token, const std::shared_ptr<platform::InteractiveObject>& target) : target_(target) {}

void BubbleBtns::setUp() {
    auto target = target_.lock();
    auto self = self_.lock();
    if (!target || !self) return;
    // The listeners keep the effect alive for as long as the button is on the stage.
    auto listen = [&](const char* type, auto handler) {
        listeners_.push_back(target->connect(type, EventListener::retaining(self, handler)));
    };
    listen(event_type::REMOVED_FROM_STAGE, &BubbleBtns::onRemoved);
    iscaleX = target->scaleX();
    iscaleY = target->scaleY();
    maxScaleX = target->scaleX() * 1.1;
    maxScaleY = target->scaleY() * 1.1;
    if (auto sprite = std::dynamic_pointer_cast<platform::Sprite>(target)) sprite->setButtonMode(true);
    listen(event_type::ROLL_OVER, &BubbleBtns::over_handler);
    listen(event_type::ROLL_OUT, &BubbleBtns::out_handler);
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
    // The listeners keep this effect alive: it is held until their removal is over.
    auto self = self_.lock();
    listeners_.clear();
}

}  // namespace com::brunnik::effects

/*
 * Keeps one looping music channel and the toggle clips for it. get_instance makes the controller
 * and starts playing; each SOUND_COMPLETE restarts the sound at 0 and reconnects, and clicked
 * stops with the position saved or resumes from it, keeping hasSound and the bound clip's frame in
 * step.
 */
#include "app/SoundCtrl.h"

#include "platform/core/process_state.h"

namespace {

using platform::EventListener;

std::shared_ptr<SoundCtrl>& instanceSlot() {
    // Never destroyed: the music's channel is an event dispatcher that must not outlive the
    // event pools at exit.
    static auto* slot = new std::shared_ptr<SoundCtrl>();
    return *slot;
}

const platform::ProcessStateReset kNoMusic{platform::ResetOrder::StaticState, &SoundCtrl::reset};

}  // namespace

std::shared_ptr<platform::Sound> bg_sound::make() { return platform::SoundService::current().sound("music"); }

std::shared_ptr<SoundCtrl> SoundCtrl::get_instance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<SoundCtrl>(Token{});
        slot->start();
    }
    return slot;
}

void SoundCtrl::reset() {
    auto& slot = instanceSlot();
    // The channel is stopped before the slot is cleared, so the music does not play on without its
    // controller.
    if (slot && slot->channel) slot->channel->stop();
    slot.reset();
}

void SoundCtrl::start() {
    hasSound = true;
    sd = bg_sound::make();
    channel = sd->play(0);
    listen();
}

void SoundCtrl::listen() {
    if (channel)
        channelDone_ = channel->connect(platform::event_type::SOUND_COMPLETE, EventListener::method(this, &SoundCtrl::sd_comp));
}

void SoundCtrl::sd_comp(platform::Event&) {
    channel = sd->play(0);
    listen();
}

void SoundCtrl::set_mc(const std::shared_ptr<platform::MovieClip>& clip) {
    if (!clip || clip == mc) return;
    clip->gotoAndStop(hasSound ? 1 : 2);
    clip->addEventListener(platform::event_type::CLICK, EventListener::method(this, &SoundCtrl::clicked));
    mc = clip;
}

void SoundCtrl::clicked(platform::MouseEvent&) {
    if (hasSound) {
        if (channel) {
            position = channel->position();
            channel->stop();
            // Dropping the connection with the channel leaves no listener on the stopped channel.
            channelDone_.reset();
            channel = nullptr;
        }
    } else {
        // Resumes at the saved position in ms; later passes start again at 0 through sd_comp.
        channel = sd->play(position);
        listen();
    }
    hasSound = !hasSound;
    if (mc) mc->gotoAndStop(hasSound ? 1 : 2);
}

/*
 * Sets up the buttons of the start, help and replay screens and turns a tap into a scene request.
 * The start and replay screens set up once they are on the stage. The help screen stops at its
 * frame 41 and sets up there; its tween_handler, reached by name through the hub and get, resumes
 * the timeline. Each tap handler drops its click listeners before dispatching, so a screen asks
 * for a scene at most once.
 */
#include "app/ui/Screens.h"

#include "app/data/GameData.h"
#include "app/events/SceneChangedEvent.h"
#include "app/gameconfig.h"
#include "app/ui/bounce.h"

namespace ui {

using platform::EventListener;
namespace et = platform::event_type;

namespace {
// Dispatched from the screen itself; the event bubbles up to whatever changes scenes.
void requestScene(platform::MovieClip& screen, const char* label) {
    screen.dispatchEvent(std::make_shared<events::SceneChangedEvent>(events::SceneChangedEvent::SCENE_CHANGED, label));
}
// A button that was not bound (null) is left where it is.
void offsetButton(platform::DisplayObject* button) {
    if (button) button->setY(button->y() + static_cast<double>(gameconfig::Ad_y));
}
}  // namespace

// --- start screen ----------------------------------------------------------------------------

void UIStartPage::bindChildren() {
    bind(play_mc, "play_mc");
    bind(help_mc, "help_mc");
}

void UIStartPage::onConstruct() { platform::whenOnStage(*this, [this] { init(); }); }

void UIStartPage::init() {
    offsetButton(play_mc.get());
    offsetButton(help_mc.get());
    // Both connections live in buttonListeners_, so clear_event removes both, whichever button was
    // tapped.
    buttonListeners_.push_back(play_mc->connect(et::CLICK, EventListener::method(this, &UIStartPage::play_handler)));
    buttonListeners_.push_back(help_mc->connect(et::CLICK, EventListener::method(this, &UIStartPage::help_handler)));
    // Presses on the play button's inner clips count as presses on the button, which shows the
    // hand cursor.
    play_mc->setMouseChildren(false);
    play_mc->setButtonMode(true);
    // Each visit to the start screen begins a new game at level 1 with score 0.
    data::GameData::level = 1;
    data::GameData::score = 0;
    attachBounce(play_mc);
    attachBounce(help_mc);
}

void UIStartPage::play_handler(platform::MouseEvent&) {
    clear_event();
    requestScene(*this, "game");
}

void UIStartPage::help_handler(platform::MouseEvent&) {
    clear_event();
    requestScene(*this, "help");
}

void UIStartPage::clear_event() { buttonListeners_.clear(); }

// --- help screen -----------------------------------------------------------------------------

void UIHelp::bindChildren() { bind(start_mc, "start_mc"); }

void UIHelp::onConstruct() {
    // Frame script indexes count from 0, so index 40 is frame 41.
    addFrameScript(40, [this] { frame41(); });
    data::GameData::tweenObserver->addListener(data::GameData::TWEEN_COMPLETE,
                                               utils::Observers::makeRecord(shared_from_this(), "tween_handler"));
}

void UIHelp::tween_handler(const std::string&, const platform::Value&) {
    // The record is built the same way as the one added, and removed first, so one notice resumes
    // the timeline once.
    data::GameData::tweenObserver->removeListener(data::GameData::TWEEN_COMPLETE,
                                                  utils::Observers::makeRecord(shared_from_this(), "tween_handler"));
    play();
}

// Answers the hub's lookup of "tween_handler" with a function that passes the first argument as
// text and the second as data, empty when missing; other names go to MovieClip.
platform::Value UIHelp::get(std::string_view name) const {
    if (name == "tween_handler") {
        auto* self = const_cast<UIHelp*>(this);
        return platform::Function::make([self](const platform::Value&, std::span<const platform::Value> args) {
            self->tween_handler(args.size() > 0 ? args[0].toString() : "", args.size() > 1 ? args[1] : platform::Value());
            return platform::Value();
        });
    }
    return MovieClip::get(name);
}

void UIHelp::frame41() {
    stop();
    init_btns();
}

void UIHelp::init_btns() {
    // The start button may sit on a later frame than the one the class bound at construction.
    bind(start_mc, "start_mc");
    // With no start button on this frame, the screen offers no way on.
    if (!start_mc) return;
    offsetButton(start_mc.get());
    startListener_ = start_mc->connect(et::CLICK, EventListener::method(this, &UIHelp::start_handler));
    attachBounce(start_mc);
}

void UIHelp::start_handler(platform::MouseEvent&) {
    // Dropping the connection first keeps a second tap from asking again.
    startListener_.reset();
    requestScene(*this, "game");
}

// --- win and lost screens --------------------------------------------------------------------

void UIReplayScreen::bindChildren() { bind(replay_mc, "replay_mc"); }

void UIReplayScreen::onConstruct() { platform::whenOnStage(*this, [this] { init(); }); }

// Win and lost share this setup: one button back to the start screen.
void UIReplayScreen::init() {
    offsetButton(replay_mc.get());
    replayListener_ = replay_mc->connect(et::CLICK, EventListener::method(this, &UIReplayScreen::replay_handler));
    attachBounce(replay_mc);
}

void UIReplayScreen::replay_handler(platform::MouseEvent&) {
    clear_event();
    requestScene(*this, "start");
}

void UIReplayScreen::clear_event() { replayListener_.reset(); }

}  // namespace ui

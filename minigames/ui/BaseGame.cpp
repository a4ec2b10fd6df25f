#include "minigames/ui/BaseGame.h"

#include "minigames/button_effect.h"

namespace ui {

namespace et = platform::event_type;
using platform::EventListener;

void BaseGame::bindChildren() {
    bind(done_mc, "done_mc");
    bind(exit_mc, "exit_mc");
}

// A clip taken off and put back on the stage is set up once.
void BaseGame::onConstruct() { platform::whenOnStage(*this, [this] { init(); }); }

void BaseGame::init() {
    removedListener_ = connect(et::REMOVED_FROM_STAGE, EventListener::method(this, &BaseGame::onRemoved));
    if (done_mc) {
        // The sign's own timeline (its animation in) waits on its first frame until it shows.
        done_mc->setVisible(false);
        done_mc->gotoAndStop(1);
    }
    if (exit_mc) {
        exit_mc->addEventListener(et::CLICK, EventListener::method(this, &BaseGame::exit_handler));
        minigames::applyButtonEffect(exit_mc);
    }
    init_ui();
    start_game();
}

void BaseGame::onRemoved(platform::Event&) {
    removedListener_.reset();
    destroy();
}

void BaseGame::exit_handler(platform::MouseEvent&) {
    // The round removes the task inside this dispatch; nothing may follow it.
    dispatchEvent(platform::Event::make(GAME_EXIT, true, false));
}

void BaseGame::complete() {
    dispatchEvent(platform::Event::make(TASK_COMPLETE, true, false));
    if (done_mc) {
        done_mc->setVisible(true);
        done_mc->play();
    }
}

}  // namespace ui

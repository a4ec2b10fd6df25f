#include "minigames/ui/G1.h"

#include <string>

#include "minigames/apps/CursorApp.h"
#include "minigames/register.h"

namespace ui {

namespace et = platform::event_type;
using platform::EventListener;
using platform::MovieClip;

namespace {
// The scissors' bounds stay inside this region of the picture.
constexpr platform::Rectangle kScissorsRegion{172, 177, 450, 271};
constexpr int32_t kPieces = 10;
}  // namespace

void G1::bindChildren() {
    BaseGame::bindChildren();
    bind(scissors_mc, "scissors_mc");
}

void G1::init_ui() {
    BaseGame::init_ui();
    scissors_mc->gotoAndStop(1);
}

void G1::start_game() {
    BaseGame::start_game();
    apps::CursorApp::set_cursor(scissors_mc, kScissorsRegion);
    right = 0;
    // On the task clip, not the stage: any press on the task's content counts, except one on
    // the exit button (see down_handler).
    pressListener_ = connect(et::MOUSE_DOWN, EventListener::method(this, &G1::down_handler));
}

void G1::destroy() {
    BaseGame::destroy();
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    pressListener_.reset();
}

std::shared_ptr<MovieClip> G1::get_hit() {
    auto hitArea = scissors_mc->getChildByName("hit_mc");
    if (!hitArea) return nullptr;
    for (int i = 1;; ++i) {
        auto piece = child<MovieClip>("p" + std::to_string(i));
        if (!piece) return nullptr;
        if (piece->visible() && hitArea->hitTestObject(*piece)) return piece;
    }
}

void G1::down_handler(platform::MouseEvent& e) {
    // A press on the exit button leaves the task and cuts nothing: otherwise it would cut the
    // piece nearest the button, and after nine cuts closing the task would complete it.
    auto* pressed = dynamic_cast<platform::DisplayObject*>(e.target());
    if (exit_mc && pressed && exit_mc->contains(pressed)) return;
    auto piece = get_hit();
    if (!piece) return;
    piece->setVisible(false);
    ++right;
    if (auto cut = scissors_mc->child<MovieClip>("d_mc")) cut->play();
    if (right >= kPieces) {
        destroy();  // the scissors stop following and presses stop cutting
        scissors_mc->setVisible(false);
        complete();
    }
}

}  // namespace ui

namespace minigames {

void registerG1(platform::ClassRegistry& classes) {
    classes.add<ui::G1>("ui::G1", {"done_mc", "exit_mc", "scissors_mc", "scissors_mc.hit_mc", "scissors_mc.d_mc"},
                        {{"p", 10}});
}

}  // namespace minigames

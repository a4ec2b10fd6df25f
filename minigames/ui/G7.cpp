#include "minigames/ui/G7.h"

#include <string>

#include "minigames/apps/CursorApp.h"
#include "minigames/register.h"
#include "platform/core/stage.h"

namespace ui {

using platform::DisplayObject;

namespace {
// The bottle's bounds stay inside this region of the picture.
constexpr platform::Rectangle kBottleRegion{172, 107, 450, 373};
constexpr int kSpots = 8;
}  // namespace

void G7::bindChildren() {
    BaseGame::bindChildren();
    bind(bottle_mc, "bottle_mc");
    bind(girl_mc, "girl_mc");
}

void G7::init_ui() {
    BaseGame::init_ui();
    bottle_mc->gotoAndStop(1);
    bottle_mc->setMouseChildren(false);
    bottle_mc->setMouseEnabled(false);
    girl_mc->gotoAndStop(1);
}

void G7::start_game() {
    BaseGame::start_game();
    finished = 0;
    // The cursor's own move listener goes on the stage first, so every move places the bottle
    // before move_handler tests it.
    apps::CursorApp::set_cursor(bottle_mc, kBottleRegion);
    if (auto* s = stage())
        spray_.listen(*this, {s}, *s,
                      {.press = &G7::down_handler, .move = &G7::move_handler, .release = &G7::up_handler});
}

void G7::destroy() {
    BaseGame::destroy();
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    spray_.reset();
}

bool G7::down_handler(platform::MouseEvent&) {
    bottle_mc->gotoAndStop(2);
    return true;
}

void G7::move_handler(platform::MouseEvent&) {
    for (int i = 1; i <= kSpots; ++i) {
        auto spot = child<DisplayObject>("pt" + std::to_string(i));
        if (!spot || !spot->visible() || !spot->hitTestObject(*bottle_mc)) continue;
        spot->setVisible(false);
        if (auto mark = child<DisplayObject>("sm" + std::to_string(i))) mark->setVisible(false);
        ++finished;
        break;  // one spot per move
    }
    if (finished < total) return;
    spray_.reset();
    bottle_mc->gotoAndStop(1);
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    bottle_mc->setVisible(false);
    girl_mc->gotoAndStop(2);
    complete();
}

void G7::up_handler(platform::MouseEvent&) {
    bottle_mc->play();  // the bottle's own animation runs on from its pressed frame
}

}  // namespace ui

namespace minigames {

void registerG7(platform::ClassRegistry& classes) {
    classes.add<ui::G7>("ui::G7", {"done_mc", "exit_mc", "bottle_mc", "girl_mc"}, {{"pt", 8}, {"sm", 8}});
}

}  // namespace minigames

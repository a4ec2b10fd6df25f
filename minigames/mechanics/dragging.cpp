/*
 * Runs the drag-and-drop loop for DragGame tasks. init_ui records each item's home and hands the
 * press, move and release handlers to a PointerStroke whose moves are heard on the stage.
 * before_drag, move_handler and stop_move then lift, carry and drop the item, deferring to the
 * task's drop_hits and reveal.
 */
#include "minigames/mechanics/dragging.h"

#include <string>

#include "platform/core/stage.h"

namespace minigames {

using platform::MovieClip;

std::optional<DragGame::InitPos> DragGame::initPos(const platform::DisplayObject& item) {
    auto record = item.get(kInitPos).as<platform::Record>();
    if (!record) return std::nullopt;
    // A clip without the record gives nothing, and stop_move then leaves it where it was dropped.
    return InitPos{record->get("x").toNumber(), record->get("y").toNumber(), record->get("layer").toInt32()};
}

void DragGame::init_ui() {
    BaseGame::init_ui();
    std::vector<platform::EventDispatcher*> items;
    for (int n = 1;; ++n) {
        auto item = child<MovieClip>("p" + std::to_string(n));
        if (!item) break;
        item->setMouseChildren(false);
        item->setButtonMode(true);
        item->set(kInitPos, platform::Record::make({{"x", item->x()}, {"y", item->y()}, {"layer", getChildIndex(item.get())}}));
        prepare_target(*item);
        items.push_back(item.get());
    }
    // Counted once here; start_game resets only the placed count.
    totals = static_cast<int32_t>(items.size());
    drag_.listen(*this, items, *stage(),
                 {.press = &DragGame::before_drag, .move = &DragGame::move_handler, .release = &DragGame::stop_move});
}

void DragGame::start_game() {
    BaseGame::start_game();
    right = 0;
}

bool DragGame::before_drag(platform::MouseEvent& e) {
    auto* st = stage();
    auto* target = dynamic_cast<MovieClip*>(e.currentTarget());
    if (!st || !target) return false;
    dragedItem = std::static_pointer_cast<MovieClip>(target->shared_from_this());
    // Example: pointer (300, 200) on an item at (280, 190) gives an offset of (20, 10). A move to
    // (350, 260) then puts the item at (330, 250).
    dragOffset = {st->mouseX() - dragedItem->x(), st->mouseY() - dragedItem->y()};
    // The item stays topmost while dragged; stop_move restores the recorded layer.
    setChildIndex(dragedItem.get(), numChildren() - 1);
    return true;
}

void DragGame::move_handler(platform::MouseEvent&) {
    auto* st = stage();
    if (!st || !dragedItem) return;
    dragedItem->setX(st->mouseX() - dragOffset.x);
    dragedItem->setY(st->mouseY() - dragOffset.y);
}

void DragGame::stop_move(platform::MouseEvent&) {
    if (!dragedItem) return;
    // Keep the item for the whole drop: the reveal or complete() may run other code.
    auto item = dragedItem;
    // A placed item is hidden, not removed, and still goes back to its place below.
    if (drop_hits(*item)) {
        ++right;
        reveal(*item);
        item->setVisible(false);
    }
    if (auto home = initPos(*item)) {
        item->setX(home->x);
        item->setY(home->y);
        setChildIndex(item.get(), home->layer);
    }
    if (right >= totals) complete();
}

void DragGame::destroy() {
    BaseGame::destroy();
    drag_.reset();
}

}  // namespace minigames

#include "minigames/mechanics/dragging.h"

#include <string>

#include "platform/core/stage.h"

namespace minigames {

namespace et = platform::event_type;
using platform::EventListener;
using platform::MovieClip;

std::optional<DragGame::InitPos> DragGame::initPos(const platform::DisplayObject& item) {
    auto record = item.get(kInitPos).as<platform::Record>();
    if (!record) return std::nullopt;
    return InitPos{record->get("x").toNumber(), record->get("y").toNumber(), record->get("layer").toInt32()};
}

void DragGame::init_ui() {
    BaseGame::init_ui();
    int32_t found = 0;
    for (int n = 1;; ++n) {
        auto item = child<MovieClip>("p" + std::to_string(n));
        if (!item) break;
        item->setMouseChildren(false);
        item->setButtonMode(true);
        item->set(kInitPos, platform::Record::make({{"x", item->x()}, {"y", item->y()}, {"layer", getChildIndex(item.get())}}));
        item->addEventListener(et::MOUSE_DOWN, EventListener::method(this, &DragGame::before_drag));
        prepare_target(*item);
        ++found;
    }
    totals = found;
}

void DragGame::start_game() {
    BaseGame::start_game();
    right = 0;
}

void DragGame::before_drag(platform::MouseEvent& e) {
    auto* st = stage();
    auto* target = dynamic_cast<MovieClip*>(e.currentTarget());
    if (!st || !target) return;
    dragedItem = std::static_pointer_cast<MovieClip>(target->shared_from_this());
    dragOffset = {st->mouseX() - dragedItem->x(), st->mouseY() - dragedItem->y()};
    setChildIndex(dragedItem.get(), numChildren() - 1);
    st->addEventListener(et::MOUSE_MOVE, EventListener::method(this, &DragGame::move_handler));
    st->addEventListener(et::MOUSE_UP, EventListener::method(this, &DragGame::stop_move));
}

void DragGame::move_handler(platform::MouseEvent&) {
    auto* st = stage();
    if (!st || !dragedItem) return;
    dragedItem->setX(st->mouseX() - dragOffset.x);
    dragedItem->setY(st->mouseY() - dragOffset.y);
}

void DragGame::stop_move(platform::MouseEvent&) {
    stopListening();
    if (!dragedItem) return;
    // Keep the item for the whole drop: the reveal or complete() may run other code.
    auto item = dragedItem;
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
    stopListening();
}

void DragGame::stopListening() {
    if (auto* st = stage()) {
        st->removeEventListener(et::MOUSE_MOVE, EventListener::method(this, &DragGame::move_handler));
        st->removeEventListener(et::MOUSE_UP, EventListener::method(this, &DragGame::stop_move));
    }
}

}  // namespace minigames

/*
 * Supplies the three hooks DragGame calls for the basket task; each hook acts on the basket child
 * that has the dragged item's name.
 */
#include "minigames/ui/G4.h"

#include "minigames/register.h"

namespace ui {

void G4::bindChildren() {
    DragGame::bindChildren();
    bind(p1, "p1");
    bind(p2, "p2");
    bind(p3, "p3");
    bind(basket_mc, "basket_mc");
    bind(p4, "p4");
    bind(p5, "p5");
    bind(p6, "p6");
    bind(p7, "p7");
    bind(p8, "p8");
}

std::shared_ptr<platform::DisplayObject> G4::copyOf(const platform::MovieClip& item) const {
    // Null when the basket is unbound or has no child of that name; the hooks then leave the
    // basket unchanged.
    return basket_mc ? basket_mc->getChildByName(item.name()) : nullptr;
}

void G4::prepare_target(platform::MovieClip& item) {
    if (auto copy = copyOf(item)) copy->setVisible(false);
}

// The bounding boxes decide: touching the basket's box is enough.
bool G4::drop_hits(platform::MovieClip& item) { return basket_mc && basket_mc->hitTestObject(item); }

void G4::reveal(platform::MovieClip& item) {
    if (auto copy = copyOf(item)) copy->setVisible(true);
}

}  // namespace ui

namespace minigames {

void registerG4(platform::ClassRegistry& classes) {
    // Eight items, p1..p8, and eight copies, basket_mc.p1..p8.
    classes.add<ui::G4>("ui::G4", {"done_mc", "exit_mc", "basket_mc"}, {{"p", 8}, {"basket_mc.p", 8}});
}

}  // namespace minigames

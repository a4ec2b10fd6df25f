#include "minigames/ui/G8.h"

#include "minigames/register.h"

namespace ui {

void G8::bindChildren() {
    DragGame::bindChildren();
    bind(p1, "p1");
    bind(p2, "p2");
    bind(p3, "p3");
    bind(p4, "p4");
    bind(p5, "p5");
    bind(p6, "p6");
    bind(p7, "p7");
    bind(p8, "p8");
    bind(p9, "p9");
    bind(mc, "mc");
}

std::shared_ptr<platform::DisplayObject> G8::silhouetteOf(const platform::MovieClip& piece) const {
    return mc ? mc->getChildByName(piece.name()) : nullptr;
}

void G8::prepare_target(platform::MovieClip& item) {
    if (auto silhouette = silhouetteOf(item)) silhouette->setFilters({silhouetteFilter_});
}

// Only the registration points count: the piece's, and the silhouette's in the task clip's
// coordinates (the board is neither scaled nor rotated).
bool G8::drop_hits(platform::MovieClip& item) {
    auto silhouette = silhouetteOf(item);
    if (!silhouette) return false;
    platform::Point piece{item.x(), item.y()};
    platform::Point home{silhouette->x() + mc->x(), silhouette->y() + mc->y()};
    return platform::Point::distance(piece, home) < kSnapDistance;
}

void G8::reveal(platform::MovieClip& item) {
    if (auto silhouette = silhouetteOf(item)) silhouette->setFilters({});
}

}  // namespace ui

namespace minigames {

void registerG8(platform::ClassRegistry& classes) {
    classes.add<ui::G8>("ui::G8", {"done_mc", "exit_mc", "mc"}, {{"p", 9}, {"mc.p", 9}});
}

}  // namespace minigames

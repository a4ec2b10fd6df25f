// Hand-built artwork for tests: symbols and their placements made in code, and pointer input
// sent straight to the runtime.
#pragma once

#include <memory>
#include <string>

#include "platform/core/runtime.h"

namespace test_support {

// A symbol of `frames` empty frames, with an optional class.
inline std::shared_ptr<platform::SymbolDef> symbol(const std::string& id, int frames = 1, const std::string& cls = "",
                                                   platform::SymbolDef::Kind kind = platform::SymbolDef::Kind::MovieClip) {
    auto def = std::make_shared<platform::SymbolDef>();
    def->id = id;
    def->kind = kind;
    def->className = cls;
    def->frames.resize(frames);
    return def;
}
inline std::shared_ptr<platform::SymbolDef> symbol(const std::string& id, int frames, platform::SymbolDef::Kind kind) {
    return symbol(id, frames, "", kind);
}

// Places an instance `name` of `sym` on `frame` of `def`, above what the frame already holds.
inline void place(platform::SymbolDef& def, int frame, const std::string& name, const std::string& sym, double x = 0,
                  double y = 0) {
    auto& list = def.frames[frame - 1].placements;
    platform::Placement p{name + "@" + std::to_string(frame), name, sym, static_cast<int>(list.size()) + 1, {}};
    p.transform.x = x;
    p.transform.y = y;
    list.push_back(p);
}

inline void pointer(platform::PointerEvent::Kind kind, double x, double y) {
    platform::Runtime::current().dispatchPointer({kind, x, y});
}

// Press at one point, one move to the other, release there.
inline void drag(double fromX, double fromY, double toX, double toY) {
    using Kind = platform::PointerEvent::Kind;
    pointer(Kind::Move, fromX, fromY);
    pointer(Kind::Down, fromX, fromY);
    pointer(Kind::Move, toX, toY);
    pointer(Kind::Up, toX, toY);
}

// The centre of the object's bounds on the stage.
inline platform::Point centre(const platform::DisplayObject& obj) {
    auto b = obj.getBounds(platform::Runtime::current().stage().get());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

}  // namespace test_support

// What the minigame tests share: a host that shows a task as the round's task panel shows it,
// and pointer input through the runtime's hit test, as a finger gives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/register.h"
#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/ui/BaseGame.h"
#include "platform/artwork/loader.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "platform/core/stage.h"
#include "platform/core/symbol.h"

namespace task_host {

// ---------------------------------------------------------------------------------------------
// Pointer input, dispatched at once

using Kind = platform::PointerEvent::Kind;

inline void pointer(Kind kind, double x, double y) { platform::Runtime::current().dispatchPointer({kind, x, y}); }
inline void pointer(Kind kind, platform::Point p) { pointer(kind, p.x, p.y); }
inline void down(platform::Point p) { pointer(Kind::Down, p); }
inline void move(platform::Point p) { pointer(Kind::Move, p); }
inline void up(platform::Point p) { pointer(Kind::Up, p); }
// A finger that comes to the point, presses and lifts there.
inline void tap(platform::Point p) {
    move(p);
    down(p);
    up(p);
}
// A finger that comes to `from`, presses, moves to `to` in one step and lifts there.
inline void drag(platform::Point from, platform::Point to) {
    move(from);
    down(from);
    move(to);
    up(to);
}
// A press at the first point, a move to every point, a release at the last.
inline void stroke(const std::vector<platform::Point>& path) {
    down(path.front());
    for (auto p : path) move(p);
    up(path.back());
}

// The centre of the object's bounds on the stage.
inline platform::Point centre(const platform::DisplayObject& obj) {
    auto b = obj.getBounds(platform::Runtime::current().stage().get());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// ---------------------------------------------------------------------------------------------
// The runtime and the host

// The state the process starts with (a fresh runtime, no clip following the pointer, no button
// effect): for artwork made in the test, or to start a test's task again from nothing.
inline void startRuntime() { platform::resetProcessState(); }

inline const platform::SymbolLibrary& shippedArtwork() {
    static const platform::SymbolLibrary lib = [] {
        platform::SymbolLibrary l;
        platform::loadArtwork(TALLIMOO_ASSETS_DIR, l);
        return l;
    }();
    return lib;
}

// The shipped artwork and every class of the game, without the bounce.
inline void startWithShippedArtwork() {
    auto& rt = platform::Runtime::current();
    rt.library() = shippedArtwork();
    app::registerClasses(rt.classes());
    minigames::setButtonEffect(nullptr);
}

// The task panel of the round: the main timeline's child "panel_mc" shows the task as "task" on
// its frame 1 and nothing on frame 2 (further frames: the other tasks given, one a frame). It
// counts "TaskComplete" and goes to frame 2 on "GameExit", which takes the task off the stage.
class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts the main timeline, counting from 0; the runtime holds the tasks' symbols and
    // classes. The task is placed at `at` on the panel, which sits at the stage's origin.
    void show(const std::string& taskSymbol, platform::Point at = {}, const std::vector<std::string>& laterTasks = {}) {
        auto& rt = platform::Runtime::current();
        completions = 0;
        auto panelDef = frames("task_host_panel", 2 + static_cast<int>(laterTasks.size()));
        placeTask(*panelDef, 1, taskSymbol, at);
        for (size_t k = 0; k < laterTasks.size(); ++k) placeTask(*panelDef, static_cast<int>(k) + 3, laterTasks[k], at);
        rt.library().addSymbol(panelDef);
        auto mainDef = frames("task_host_main", 1);
        mainDef->frames[0].placements.push_back({"panel", "panel_mc", "task_host_panel", 1, {}});
        rt.library().addSymbol(mainDef);
        panel = rt.startMainTimeline("task_host_main")->child<platform::MovieClip>("panel_mc");
        panel->stop();
        panel->addEventListener(ui::BaseGame::TASK_COMPLETE,
                                platform::EventListener::lambda(this, [this](platform::Event&) { ++completions; }));
        panel->addEventListener(ui::BaseGame::GAME_EXIT,
                                platform::EventListener::lambda(this, [this](platform::Event&) { leave(); }, 1));
    }

    template <class T = ui::BaseGame>
    std::shared_ptr<T> task() const {
        return panel->child<T>("task");
    }
    // The task leaves the stage, as the round's panel empties.
    void leave() { panel->gotoAndStop(2); }
    // A fresh instance of the task, as opening it again in the round gives; counts from 0 again.
    void reopen() {
        leave();
        panel->gotoAndStop(1);
        completions = 0;
    }

    std::shared_ptr<platform::MovieClip> panel;
    int completions = 0;

private:
    static std::shared_ptr<platform::SymbolDef> frames(const std::string& id, int count) {
        auto def = std::make_shared<platform::SymbolDef>();
        def->id = id;
        def->frames.resize(count);
        return def;
    }
    static void placeTask(platform::SymbolDef& def, int frame, const std::string& symbol, platform::Point at) {
        platform::Placement p{"task@" + std::to_string(frame), "task", symbol, 1, {}};
        p.transform.x = at.x;
        p.transform.y = at.y;
        def.frames[frame - 1].placements.push_back(p);
    }
};

}  // namespace task_host

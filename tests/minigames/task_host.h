// A task of the shipped artwork, shown as the round's task panel shows it: on frame 1 of a host
// clip (the main timeline) whose frame 2 is empty. The host counts "TaskComplete" and goes to
// frame 2 on "GameExit", which takes the task off the stage.
#pragma once

#include <memory>
#include <string>

#include "app/register.h"
#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/ui/BaseGame.h"
#include "platform/artwork/loader.h"
#include "platform/core/runtime.h"

namespace task_host {

inline const platform::SymbolLibrary& shippedArtwork() {
    static const platform::SymbolLibrary lib = [] {
        platform::SymbolLibrary l;
        platform::loadArtwork(TALLIMOO_ASSETS_DIR, l);
        return l;
    }();
    return lib;
}

// Starts a fresh runtime with the game's classes (no bounce) and returns the host, stopped on
// its first frame with `taskSymbol` as its child "task".
inline std::shared_ptr<platform::MovieClip> open(const std::string& taskSymbol, int& completions) {
    platform::Runtime::reset();
    apps::CursorApp::set_cursor(nullptr, std::nullopt);
    auto& rt = platform::Runtime::current();
    rt.library() = shippedArtwork();
    app::registerClasses(rt.classes());
    minigames::setButtonEffect(nullptr);
    auto def = std::make_shared<platform::SymbolDef>();
    def->id = taskSymbol + "Host";
    def->frames.resize(2);
    def->frames[0].placements.push_back({"task", "task", taskSymbol, 1, {}});
    rt.library().addSymbol(def);
    auto host = rt.startMainTimeline(def->id);
    host->stop();
    platform::MovieClip* self = host.get();
    host->addEventListener(ui::BaseGame::TASK_COMPLETE,
                           platform::EventListener::lambda(self, [&completions](platform::Event&) { ++completions; }));
    host->addEventListener(ui::BaseGame::GAME_EXIT,
                           platform::EventListener::lambda(self, [self](platform::Event&) { self->gotoAndStop(2); }, 1));
    return host;
}

}  // namespace task_host

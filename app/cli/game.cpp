#include "app/cli/game.h"

#include "app/data/GameData.h"
#include "app/gameconfig.h"
#include "app/register.h"
#include "platform/artwork/loader.h"
#include "platform/core/runtime.h"

namespace app {

bool startGame(const GameSetup& setup, std::string& error) {
    auto& rt = platform::Runtime::current();
    try {
        registerClasses(rt.classes());
        platform::loadArtwork(setup.assetsDir, rt.library());
        rt.library().validate(rt.classes());
    } catch (const std::exception& e) {
        error = std::string("artwork error: ") + e.what();
        return false;
    }
    gameconfig::applySettings();
    // The stored settings apply before any screen is built.
    gameconfig::openStore(setup.storeDir);
    gameconfig::ConfigUpdate();
    try {
        rt.startMainTimeline("main");
    } catch (const std::exception& e) {
        error = std::string("cannot start: ") + e.what();
        return false;
    }
    return true;
}

void stepGame() {}

void stopGame() {
    auto& rt = platform::Runtime::current();
    auto& stage = *rt.stage();
    while (stage.numChildren() > 0) stage.removeChildAt(stage.numChildren() - 1);
}

}  // namespace app

// Starting and stopping the game in the current runtime: classes, artwork, configuration, the
// main timeline.
#pragma once

#include <string>

namespace app {

struct GameSetup {
    std::string assetsDir;
    std::string storeDir;  // empty: the user's data folder
    bool headless = true;
};

// Registers the classes, loads and checks the artwork, applies the configuration and builds the
// main timeline on the stage. On failure returns false with a message. It is loadGame, then
// startLoadedGame, for callers that do something in between.
bool startGame(const GameSetup& setup, std::string& error);
// Registers the classes, and loads and checks the artwork.
bool loadGame(const GameSetup& setup, std::string& error);
// Applies the configuration and builds the main timeline on the stage (after loadGame).
bool startLoadedGame(const GameSetup& setup, std::string& error);
// Takes the display list down and ends the services.
void stopGame();

}  // namespace app

/*
 * Gives the shared game state its storage, starting from the built-in settings, and registers a
 * reset that puts back those same starting values.
 */
#include "app/data/GameData.h"

#include <algorithm>

#include "app/settings.h"
#include "platform/core/process_state.h"
#include "platform/services/url.h"

namespace data {

std::string GameData::MORE_URI = app::Settings::builtIn().webSiteUrl;
int GameData::score = 0;
uint32_t GameData::level = 0;
std::shared_ptr<utils::Observers> GameData::tweenObserver = std::make_shared<utils::Observers>();

void GameData::more_handler(platform::MouseEvent&) { platform::navigateToURL(MORE_URI, "_blank"); }

void GameData::minus_score(int n) {
    // In 64 bits so that the subtraction cannot overflow before the clamp.
    int64_t s = static_cast<int64_t>(score) - n;
    // Score 5 minus 8 gives -3, clamped to 0; a negative n raises the score, capped at INT32_MAX.
    score = static_cast<int>(std::clamp<int64_t>(s, 0, INT32_MAX));
}

namespace {
// Registered at static initialisation, so a process-state reset at the StaticState stage runs
// reset().
const platform::ProcessStateReset kFreshGameData{platform::ResetOrder::StaticState, &GameData::reset};
}  // namespace

void GameData::reset() {
    MORE_URI = app::Settings::builtIn().webSiteUrl;
    score = 0;
    level = 0;
    // Replaced, not cleared: code that reads tweenObserver afterwards reaches a new hub.
    tweenObserver = std::make_shared<utils::Observers>();
}

}  // namespace data

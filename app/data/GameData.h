// Constants and state shared by the screens, and the program's one notification hub.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/utils/Observers.h"

namespace platform {
class MouseEvent;
}

namespace data {

class GameData {
public:
    static constexpr int GW = 800;
    static constexpr int GH = 600;
    static constexpr uint32_t TIME_STAY = 800;
    static constexpr uint32_t GAME_TIME = 300000;
    static constexpr int STATUS_IDLE = 1;
    static constexpr int STATUS_GAMING = 2;
    static constexpr uint32_t ALERT_TIME = 3000;
    static constexpr uint32_t BF_SHOW_TIME = 2500;
    static constexpr int BF_STATUS_IDLE = 1;
    static constexpr int BF_STATUS_ALERT = 2;
    static constexpr int BF_STATUS_SHOW = 3;
    static constexpr const char* GAME_TITLE = "Tallimoo";
    static constexpr const char* TWEEN_MIDDLE = "tween_middle";
    static constexpr const char* TWEEN_COMPLETE = "tween_complete";
    // The maker's web site (a setting).
    static std::string MORE_URI;

    static int score;
    static uint32_t level;
    static std::shared_ptr<utils::Observers> tweenObserver;

    // Opens MORE_URI in the browser.
    static void more_handler(platform::MouseEvent& event);
    static void minus_score(int n);
    // Back to the values of a fresh run (tests).
    static void reset();
};

}  // namespace data

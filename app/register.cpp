/*
 * Registers each of the game's symbol classes with the class registry under its qualified name.
 * Screens also list the instance names of the children they bind. Timeline clips, link buttons and
 * the minigames' classes follow, and the minigames' button effect is set to the bounce before
 * their classes register.
 */
#include "app/register.h"

#include "app/apps/MainApp.h"
#include "app/fla/LinkButtons.h"
#include "app/fla/TimelineClips.h"
#include "app/fla/mmm_49.h"
#include "app/ui/Screens.h"
#include "app/ui/UIGamePage.h"
#include "app/ui/bounce.h"
#include "minigames/button_effect.h"
#include "minigames/register.h"

namespace app {

void registerClasses(platform::ClassRegistry& classes) {
    classes.add<apps::MainApp>("apps::MainApp");
    // The names after each class match the children that class binds in bindChildren.
    classes.add<ui::UIStartPage>("ui::UIStartPage", {"play_mc", "help_mc"});
    classes.add<ui::UIHelp>("ui::UIHelp", {"start_mc"});
    classes.add<ui::UIWin>("ui::UIWin", {"replay_mc"});
    classes.add<ui::UILost>("ui::UILost", {"replay_mc"});
    classes.add<ui::UIGamePage>("ui::UIGamePage", {"knock_sd_mc", "btns_mc", "main_mc", "pause_mc", "panel_mc", "door_mc", "clock_mc", "pausePanel_mc", "head_mc", "knock_mc"});
    classes.add<_fla::mmm_49>("_fla::mmm_49", {"music_mc"});
    _fla::registerTimelineClips(classes);
    _fla::registerLinkButtons(classes);
    minigames::setButtonEffect(ui::attachBounce);
    minigames::registerClasses(classes);
}

}  // namespace app

/*
 * Frame 1 hands music_mc to the sound controller's single instance and gives it the bounce.
 */
#include "app/fla/mmm_49.h"

#include "app/SoundCtrl.h"
#include "app/ui/bounce.h"

namespace _fla {

void mmm_49::onConstruct() {
    addFrameScript(0, [this] { frame1(); });
}

void mmm_49::frame1() {
    SoundCtrl::get_instance()->set_mc(music_mc);
    ui::attachBounce(music_mc);
}

}  // namespace _fla

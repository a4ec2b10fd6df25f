/*
 * Makes the stage its own stage and names it "stage".
 */
#include "platform/core/stage.h"

namespace platform {

Stage::Stage() {
    stage_ = this;
    setName("stage");
}

}  // namespace platform

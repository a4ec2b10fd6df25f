/*
 * Gives the ring task's box and shuffle clips frame scripts that stop their timelines and send a
 * bubbling RingEvent. Registration ties each generated class name to a box or a shuffle timing.
 */
#include "minigames/fla/RingClips.h"

#include <charconv>
#include <memory>
#include <string>

#include "minigames/events/RingEvent.h"

namespace _fla {

namespace {
// The number after the first character of an instance name ("t2" gives 2); 0 when there is none.
int numberAfterFirst(const std::string& name) {
    int n = 0;
    // from_chars leaves n at 0 when no digits follow, so a name like "tx" reports box 0.
    if (name.size() > 1) std::from_chars(name.data() + 1, name.data() + name.size(), n);
    return n;
}
}  // namespace

void RingBox::onConstruct() {
    // Frame script indices count from 0, so index 9 is frame 10.
    addFrameScript(0, [this] { stop(); });
    addFrameScript(9, [this] { opened(); });
}

void RingBox::opened() {
    stop();
    dispatchEvent(std::make_shared<events::RingEvent>(events::RingEvent::OPEN_COMPLETE, numberAfterFirst(name())));
}

void RingShuffle::onConstruct() {
    addFrameScript(0, [this] { stop(); });
    // Segment r ends on frame stopFrames_[r - 1]. For example, {49, 98, 148} puts the first script
    // at index 48, which reports box 1.
    for (int r = 1; r <= 3; ++r) addFrameScript(stopFrames_[r - 1] - 1, [this, r] { segmentEnded(r); });
}

void RingShuffle::segmentEnded(int ringId) {
    stop();
    dispatchEvent(std::make_shared<events::RingEvent>(events::RingEvent::RING_HIDE_COMPLETE, ringId));
}

void registerRingClips(platform::ClassRegistry& classes) {
    classes.add<EL_3297_6353_131>("_fla::EL_3297_6353_131", {"ring_mc"});
    classes.add<EL_3297_6353_124>("_fla::EL_3297_6353_124");
    classes.add<EL_3859_9097_110>("_fla::EL_3859_9097_110");
    classes.add<EL_4654_5298_129>("_fla::EL_4654_5298_129");
}

}  // namespace _fla

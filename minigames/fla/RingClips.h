// The ring task's timeline clips. The boxes stop closed on frame 1 and, once opened (played from
// frame 2), stop on frame 10 and report "open_complete" with their number, read from their
// instance name ("t2" is box 2). The shuffle animations stop on frame 1 and at the end of each
// of their three segments, reporting "ring_hide_complete" with the box the ring ended under.
#pragma once

#include <array>

#include "platform/core/class_registry.h"
#include "platform/core/movie_clip.h"

namespace _fla {

class RingBox : public platform::MovieClip {
public:
    void onConstruct() override;

private:
    void opened();
};

// The box with the ring inside (`ring_mc`).
class EL_3297_6353_131 : public RingBox {};
// The same box without a ring.
class EL_3297_6353_124 : public RingBox {};

class RingShuffle : public platform::MovieClip {
public:
    // The last frame of each segment; the ring ends under box 1, 2 and 3 respectively.
    explicit RingShuffle(std::array<int, 3> stopFrames) : stopFrames_(stopFrames) {}
    void onConstruct() override;

private:
    void segmentEnded(int ringId);
    std::array<int, 3> stopFrames_;
};

class EL_3859_9097_110 : public RingShuffle {
public:
    EL_3859_9097_110() : RingShuffle({49, 98, 148}) {}
};

class EL_4654_5298_129 : public RingShuffle {
public:
    EL_4654_5298_129() : RingShuffle({71, 140, 207}) {}
};

void registerRingClips(platform::ClassRegistry& classes);

}  // namespace _fla

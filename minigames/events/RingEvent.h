// The ring task's event: a box finished opening ("open_complete", ringId = that box's number) or
// a shuffle segment ended ("ring_hide_complete", ringId = the box that now holds the ring). The
// box and shuffle clips send it on themselves; it bubbles up to the task clip.
#pragma once

#include <memory>
#include <string>

#include "platform/core/events.h"

namespace events {

class RingEvent : public platform::Event {
public:
    static constexpr const char* RING_HIDE_COMPLETE = "ring_hide_complete";
    static constexpr const char* OPEN_COMPLETE = "open_complete";

    RingEvent(std::string type, int ringId, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), ringId(ringId) {}

    std::shared_ptr<platform::Event> clone() const override {
        return std::make_shared<RingEvent>(type(), ringId, bubbles(), cancelable());
    }
    std::string className() const override { return "events::RingEvent"; }
    // The box number is not part of the text.
    std::string toString() const override {
        return formatToString("RingEvent", {"type", "bubbles", "cancelable", "eventPhase"});
    }

    int ringId;
};

}  // namespace events

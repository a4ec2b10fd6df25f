// The request for another screen: bubbles up the display list to the document class.
#pragma once

#include <string>

#include "platform/core/events.h"

namespace events {

class SceneChangedEvent : public platform::Event {
public:
    static constexpr const char* SCENE_CHANGED = "scene changed";

    // Bubbles unless told otherwise, so the event dispatched from a nested clip travels up through
    // its ancestors.
    SceneChangedEvent(std::string type, std::string label, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), label(std::move(label)) {}

    std::shared_ptr<platform::Event> clone() const override {
        // The label is copied too, so a clone made for re-dispatch still names the requested
        // screen.
        return std::make_shared<SceneChangedEvent>(type(), label, bubbles(), cancelable());
    }
    std::string className() const override { return "events::SceneChangedEvent"; }
    std::string toString() const override {
        // Only the base event fields are listed; label does not appear in the string.
        return formatToString("SceneChangedEvent", {"type", "bubbles", "cancelable", "eventPhase"});
    }

    std::string label;
};

}  // namespace events

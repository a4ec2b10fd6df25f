// One movie clip at a time follows the pointer (the scissors, the spray bottle, the toothpaste and
// the toothbrush), its bounds held inside a rectangle in the main timeline's coordinates. The
// tool never takes taps itself; the system pointer is left as it is.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/movie_clip.h"

namespace apps {

class CursorApp {
public:
    CursorApp() = default;
    // Makes `mc` the cursor clip restricted to `rect`; set_cursor(nullptr, nullopt) removes it.
    static void set_cursor(const std::shared_ptr<platform::MovieClip>& mc = nullptr,
                           std::optional<platform::Rectangle> rect = std::nullopt);
    static void set_restrict(std::optional<platform::Rectangle> rect);

    // For tests: the clip that follows the pointer, or null.
    static std::shared_ptr<platform::MovieClip> cursor();

private:
    static void move_cursor(platform::MouseEvent& e);
};

}  // namespace apps

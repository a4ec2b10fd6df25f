// The SDL2 window: shows the rendered stage, feeds mouse and touch input to the runtime and
// paces the frame loop at the artwork's frame rate.
//
// Each tick: window events are turned into queued pointer events, Runtime::frame() runs, the
// cursor follows what the pointer is over, the stage is rendered only if the display changed,
// and the loop sleeps until the next tick so an idle screen costs little CPU. The runtime's
// clock is the caller's choice (a SteadyClock for the window build).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/runtime.h"
#include "platform/render/renderer.h"
#include "platform/window/pointer_input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace platform {

struct WindowOptions {
    std::string title = "Tallimoo";
    int width = 800;
    int height = 600;
    int frameRate = Runtime::kFrameRate;
    // Stop after this many frames (0: run until the window is closed). For smoke runs.
    uint64_t maxFrames = 0;
};

class WindowBackend {
public:
    WindowBackend(Runtime& runtime, WindowOptions options = {});
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens the window. On failure (no display, for one) returns false with a message.
    bool open(std::string* error);
    // Runs frames until the window is closed (or maxFrames). Returns the exit code: 0, or 1
    // with a message on stderr when an error escaped a frame.
    int run();

    // One tick without the sleep: events, the runtime's frame, the cursor, render and present.
    // Returns false once the window was asked to close.
    bool tick();

private:
    int runFrames();
    void handleEvent(const SDL_Event& event);
    bool resizeTarget();
    void updateCursor();
    void present();

    Runtime& runtime_;
    WindowOptions options_;
    Renderer renderer_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    SDL_Cursor* handCursor_ = nullptr;
    bool handShown_ = false;
    SurfacePtr target_;
    bool quit_ = false;
    bool needsPresent_ = true;
    PointerInput pointerInput_;
};

}  // namespace platform

#include "platform/window/window_backend.h"

#include <SDL.h>
#include <cairo.h>

#include <exception>
#include <iostream>

#include "platform/core/escape_controls.h"
#include "platform/window/library_lines.h"

namespace platform {

WindowBackend::WindowBackend(Runtime& runtime, WindowOptions options)
    : runtime_(runtime), options_(std::move(options)) {}

WindowBackend::~WindowBackend() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (arrowCursor_) SDL_FreeCursor(arrowCursor_);
    if (handCursor_) SDL_FreeCursor(handCursor_);
    // Only the video part: audio may be owned by the sound service.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowBackend::open(std::string* error) {
    LibraryLinesToTrace libraryLines("display");
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__)
    // Said plainly, before SDL probes its drivers (whose own complaints would come first).
    if (!requested && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        if (error) *error = "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot open a display");
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; accept them only when
    // asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        if (error) *error = "cannot open a display (no display found; SDL_VIDEODRIVER=" + driver + " runs without one)";
        return false;
    }
    // The frame is drawn by Cairo on the CPU and changes only now and then: a plain copy into the
    // window's own pixels costs far less than a GL context (which, where the GPU is emulated in
    // software, takes about 90 MB and a tenth of a core while the game sits idle). Environment
    // variables of the same name still choose otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open a window");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) return fail("cannot create a renderer for the window");
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (!resizeTarget()) return fail("cannot create the frame texture");
    return true;
}

// Makes the texture and the image the stage is rendered into the size of the window's pixels.
bool WindowBackend::resizeTarget() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        SDL_GetWindowSize(window_, &width, &height);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (texture_) SDL_DestroyTexture(texture_);
    // Cairo's ARGB32 is one native-endian 32-bit word per pixel; the frame is opaque, so SDL's
    // XRGB8888 (RGB888) takes it as it is, the window's own format on X11: a plain copy.
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    target_ = makeImageSurface(width, height);
    needsPresent_ = true;
    return texture_ && target_;
}

void WindowBackend::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resizeTarget();
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            needsPresent_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit_ = true;
        }
        break;
    default: {
        WindowInput input;
        if (!fromSdlEvent(event, input)) break;
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        for (const PointerEvent& pointer : pointerInput_.translate(input, width, height)) runtime_.queuePointer(pointer);
        break;
    }
    }
}

void WindowBackend::updateCursor() {
    bool hand = showsHandCursor(runtime_.hovered().get());
    if (hand == handShown_) return;
    handShown_ = hand;
    if (SDL_Cursor* cursor = hand ? handCursor_ : arrowCursor_) SDL_SetCursor(cursor);
}

void WindowBackend::present() {
    cairo_surface_flush(target_.get());
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(target_.get()),
                      cairo_image_surface_get_stride(target_.get()));
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
    needsPresent_ = false;
}

bool WindowBackend::tick() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (quit_) return false;
    runtime_.frame();
    updateCursor();
    if (const auto& stage = runtime_.stage()) {
        // A new target after a resize has no frame in it yet: draw even if nothing moved.
        bool drawn = renderer_.render(*stage, target_.get(), needsPresent_);
        if (drawn || needsPresent_) present();
    }
    return !quit_;
}

int WindowBackend::run() {
    try {
        return runFrames();
    } catch (const std::exception& e) {
        std::cerr << "tallimoo: " << oneLine(std::string("stopped by an error: ") + e.what()) << "\n";
        return 1;
    }
}

int WindowBackend::runFrames() {
    const double frameMs = 1000.0 / std::max(options_.frameRate, 1);
    uint64_t start = SDL_GetTicks64();
    uint64_t framesSinceStart = 0, framesRun = 0;
    while (tick()) {
        ++framesRun;
        ++framesSinceStart;
        if (options_.maxFrames && framesRun >= options_.maxFrames) break;
        uint64_t due = start + static_cast<uint64_t>(framesSinceStart * frameMs);
        uint64_t now = SDL_GetTicks64();
        if (now < due) {
            SDL_Delay(static_cast<uint32_t>(due - now));
        } else if (now - due > 5 * frameMs) {
            // Far behind (a stall): start counting again instead of rushing to catch up.
            start = now;
            framesSinceStart = 0;
        }
    }
    return 0;
}

}  // namespace platform

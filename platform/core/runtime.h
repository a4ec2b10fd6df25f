// The runtime: the one clock, the random source, the debug trace, the stage, the artwork and the
// frame function.
//
// One frame (Runtime::frame), in this order:
//   1. input: queued pointer events are dispatched (move, down, up, click, roll over/out);
//   2. timelines: every playing clip on the stage advances one frame (children built or
//      removed, frame scripts run), parents before children;
//   3. "enterFrame" to every listener, on the display list or not;
//   4. deferred work: completions of HTTP requests, sounds and ads queued with post();
//   5. (the caller renders the stage afterwards, if the display changed).
// The artwork plays at 30 frames per second; code that measures time uses getTimer().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/clock.h"
#include "platform/core/movie_clip.h"
#include "platform/core/pointer_event.h"
#include "platform/core/stage.h"
#include "platform/core/symbol_library.h"

namespace platform {

class Runtime {
public:
    static constexpr int kFrameRate = 30;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this process; made on first use. reset() replaces it with a fresh one
    // (tests).
    static Runtime& current();
    static void reset();

    // Time
    void setClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }
    Clock& clock() { return *clock_; }
    int64_t getTimer() const { return clock_->nowMs(); }

    // Randomness: uniform in [0, 1).
    double random();
    void seed(uint64_t s) { rng_.seed(s); }

    // Debug trace: the recent lines are kept (tests and scripts read them) and, when echo is on,
    // written to stderr. A long run keeps at most the last kMaxTraceLines lines. Control
    // characters other than line breaks and tabs are kept as escapes (escapeControls), so a line
    // never drives the terminal it is echoed to; text from outside is traced through
    // escapeControls first, so that it cannot break the line either.
    static constexpr size_t kMaxTraceLines = 10000;
    void trace(const std::string& line);
    const std::vector<std::string>& traceLines() const { return traceLines_; }
    void clearTrace() { traceLines_.clear(); }
    void setTraceEcho(bool on) { traceEcho_ = on; }

    // Artwork and classes.
    SymbolLibrary& library() { return library_; }
    ClassRegistry& classes() { return classes_; }

    // The stage and the main timeline on it.
    const std::shared_ptr<Stage>& stage() const { return stage_; }
    // Builds the main timeline from the symbol and puts it on the stage, running its set-up and
    // its first frame's script.
    std::shared_ptr<MovieClip> startMainTimeline(const std::string& symbolId);
    std::shared_ptr<MovieClip> mainTimeline() const { return mainTimeline_.lock(); }

    // Input: queued until the next frame's input step (or dispatched at once by dispatchPointer).
    void queuePointer(const PointerEvent& e) { pointerQueue_.push_back(e); }
    void dispatchPointer(const PointerEvent& e);
    // The object the pointer is over (deepest interactive object), or null.
    std::shared_ptr<InteractiveObject> hovered() const { return hovered_.lock(); }

    // Deferred work, run in the frame's step 4 on the main thread.
    void post(std::function<void()> work) { deferred_.push_back(std::move(work)); }
    // Polled once per frame in step 4 before the posted work (HTTP transfers, sound positions).
    void addPoller(std::function<void()> poll) { pollers_.push_back(std::move(poll)); }

    // Plays a frame sound of the artwork; the sound service sets the player.
    void setFrameSoundPlayer(std::function<void(const std::string&)> player) { frameSoundPlayer_ = std::move(player); }
    void playFrameSound(const std::string& id) {
        if (frameSoundPlayer_) frameSoundPlayer_(id);
    }

    // Load progress of the movie (the program and its artwork). Everything ships beside the
    // program and is read at start, so the movie is whole from the first frame.
    struct LoaderInfo {
        uint32_t bytesLoaded = 1;
        uint32_t bytesTotal = 1;
    };
    LoaderInfo& loaderInfo() { return loaderInfo_; }

    // One frame, steps 1 to 4.
    void frame();
    uint64_t frameCount() const { return frameCount_; }

    // A handler that throws leaves its dispatch; the frame catches it, traces it and goes on.
    void reportUncaught(const std::string& where, const std::exception& e);

private:
    void advanceTimelines();
    void collectPlaying(DisplayObject& obj, std::vector<std::shared_ptr<MovieClip>>& out);
    void updateHover(const std::shared_ptr<InteractiveObject>& target, double x, double y);

    std::shared_ptr<Clock> clock_;
    std::mt19937_64 rng_{0x7a11u};
    std::vector<std::string> traceLines_;
    bool traceEcho_ = false;
    SymbolLibrary library_;
    ClassRegistry classes_;
    std::shared_ptr<Stage> stage_;
    std::weak_ptr<MovieClip> mainTimeline_;
    std::deque<PointerEvent> pointerQueue_;
    std::weak_ptr<InteractiveObject> hovered_;
    std::weak_ptr<InteractiveObject> pressed_;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::function<void()>> pollers_;
    std::function<void(const std::string&)> frameSoundPlayer_;
    uint64_t frameCount_ = 0;
    LoaderInfo loaderInfo_;
};

// Shorthands for the runtime of this process.
inline int64_t getTimer() { return Runtime::current().getTimer(); }
inline void trace(const std::string& line) { Runtime::current().trace(line); }
inline double mathRandom() { return Runtime::current().random(); }

}  // namespace platform

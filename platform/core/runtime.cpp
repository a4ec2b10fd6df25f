/*
 * Runs the process's single runtime. Each frame takes queued pointer input, advances the playing
 * clips, broadcasts enterFrame, then runs pollers and posted work; an exception from any handler
 * is caught, traced and passed over. Pointer dispatch hit-tests the stage and keeps the hovered
 * and pressed objects as weak pointers, so destroyed objects drop out. From changes in those two
 * it derives over, out, roll, down, up and click events. current() makes the runtime lazily, and
 * reset() replaces it in the display-list pass of resetProcessState.
 */
#include "platform/core/runtime.h"

#include <iostream>

#include "platform/core/escape_controls.h"
#include "platform/core/hit_test.h"
#include "platform/core/process_state.h"
#include "platform/core/simple_button.h"

namespace platform {

namespace {
// The runtime of the process is not destroyed at exit: its display list would send events to
// game code whose static state is already gone. reset() replaces it at a well-defined time.
Runtime*& currentRuntime() {
    static Runtime* rt = nullptr;
    return rt;
}
// Registered in the first pass, so the old runtime and its display list are gone before the
// StaticState resets run.
const ProcessStateReset kFreshRuntime{ResetOrder::DisplayList, &Runtime::reset};

// Collects the interactive ancestors of target, starting with target itself, and stops at the
// stage; containers that are not interactive are skipped.
std::vector<std::shared_ptr<InteractiveObject>> chainOf(const std::shared_ptr<InteractiveObject>& target) {
    std::vector<std::shared_ptr<InteractiveObject>> chain;  // deepest first
    for (DisplayObject* o = target.get(); o; o = o->parent()) {
        if (dynamic_cast<Stage*>(o)) break;
        if (auto io = std::dynamic_pointer_cast<InteractiveObject>(o->shared_from_this())) chain.push_back(io);
    }
    return chain;
}

std::shared_ptr<MouseEvent> mouseEvent(const char* type, bool bubbles, double x, double y, bool down) {
    return std::make_shared<MouseEvent>(type, bubbles, x, y, down);
}
}  // namespace

Runtime::Runtime() : clock_(std::make_shared<VirtualClock>()), stage_(std::make_shared<Stage>()) {}

Runtime::~Runtime() {
    // Take the display list down before the library and registry it was built from.
    while (stage_->numChildren() > 0) stage_->removeChildAt(stage_->numChildren() - 1);
}

Runtime& Runtime::current() {
    auto& rt = currentRuntime();
    if (!rt) rt = new Runtime();
    return *rt;
}

void Runtime::reset() {
    auto& rt = currentRuntime();
    // rt is set to null before the new runtime is made, so if that constructor throws, the next
    // current() builds a runtime instead of returning a freed one.
    delete rt;
    rt = nullptr;
    rt = new Runtime();
}

// The shift keeps the top 53 bits, so the largest result is (2^53 - 1) / 2^53, just under 1.
double Runtime::random() {
    // 53 random bits: uniform in [0, 1).
    return static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
}

// At 10000 stored lines, the first 5000 are dropped and the new line makes 5001.
void Runtime::trace(const std::string& line) {
    // Dropping the older half at once keeps the cost of a line constant on average.
    if (traceLines_.size() >= kMaxTraceLines)
        traceLines_.erase(traceLines_.begin(), traceLines_.begin() + static_cast<std::ptrdiff_t>(kMaxTraceLines / 2));
    traceLines_.push_back(escapeControls(line, /*keepLayout=*/true));
    if (traceEcho_) std::cerr << traceLines_.back() << std::endl;
}

void Runtime::reportUncaught(const std::string& where, const std::exception& e) {
    trace("Uncaught error in " + where + ": " + e.what());
}

std::shared_ptr<MovieClip> Runtime::startMainTimeline(const std::string& symbolId) {
    auto obj = library_.build(symbolId, classes_);
    auto clip = std::dynamic_pointer_cast<MovieClip>(obj);
    // Throws before the stage is touched, so a wrong symbol leaves the display list as it was.
    if (!clip) throw ArtworkError("symbol \"" + symbolId + "\" is not a movie clip");
    clip->setName("root1");
    mainTimeline_ = clip;
    stage_->addChild(clip);
    constructSubtree(clip);
    return clip;
}

void Runtime::dispatchPointer(const PointerEvent& e) {
    stage_->setPointer(e.x, e.y);
    auto target = findPointerTarget(*stage_, {e.x, e.y});
    updateHover(target, e.x, e.y);
    EventDispatcher* dest = target ? static_cast<EventDispatcher*>(target.get()) : stage_.get();
    switch (e.kind) {
        case PointerEvent::Kind::Move:
            // buttonDown stays true only while the pressed object still exists.
            dest->dispatchEvent(mouseEvent(event_type::MOUSE_MOVE, true, e.x, e.y, !pressed_.expired()));
            break;
        case PointerEvent::Kind::Down:
            // A press on empty stage is remembered as the stage, so a release there still makes a
            // click on the stage.
            pressed_ = target ? std::weak_ptr<InteractiveObject>(target) : std::weak_ptr<InteractiveObject>(stage_);
            if (auto b = std::dynamic_pointer_cast<SimpleButton>(target)) b->setState(SimpleButton::State::Down);
            dest->dispatchEvent(mouseEvent(event_type::MOUSE_DOWN, true, e.x, e.y, true));
            break;
        case PointerEvent::Kind::Up: {
            auto pressed = pressed_.lock();
            // Cleared before the up event is sent, so mouseUp handlers and later moves see no
            // press.
            pressed_.reset();
            if (auto b = std::dynamic_pointer_cast<SimpleButton>(target)) b->setState(SimpleButton::State::Over);
            dest->dispatchEvent(mouseEvent(event_type::MOUSE_UP, true, e.x, e.y, false));
            std::shared_ptr<InteractiveObject> upTarget = target ? target : std::shared_ptr<InteractiveObject>(stage_);
            // A click needs the press and the release on the same object, still on the stage.
            if (pressed && pressed == upTarget && upTarget->stage())
                upTarget->dispatchEvent(mouseEvent(event_type::CLICK, true, e.x, e.y, false));
            break;
        }
    }
}

// Sends the hover changes in this order: mouseOut, then rollOut deepest first, then mouseOver,
// then rollOver outermost first; an object in both chains gets no roll event. For example, moving
// from A to B, both inside container C: A gets rollOut, B gets rollOver, and C gets neither.
void Runtime::updateHover(const std::shared_ptr<InteractiveObject>& target, double x, double y) {
    auto old = hovered_.lock();
    if (old == target) return;
    auto oldChain = old && old->stage() ? chainOf(old) : std::vector<std::shared_ptr<InteractiveObject>>{};
    auto newChain = target ? chainOf(target) : std::vector<std::shared_ptr<InteractiveObject>>{};
    hovered_ = target;
    auto inChain = [](const std::vector<std::shared_ptr<InteractiveObject>>& chain, const InteractiveObject* o) {
        for (const auto& c : chain)
            if (c.get() == o) return true;
        return false;
    };
    if (auto b = std::dynamic_pointer_cast<SimpleButton>(old)) b->setState(SimpleButton::State::Up);
    if (auto b = std::dynamic_pointer_cast<SimpleButton>(target))
        b->setState(pressed_.expired() ? SimpleButton::State::Over : SimpleButton::State::Down);
    if (old && old->stage()) old->dispatchEvent(mouseEvent(event_type::MOUSE_OUT, true, x, y, false));
    for (const auto& o : oldChain)  // deepest first
        if (!inChain(newChain, o.get()) && o->stage()) o->dispatchEvent(mouseEvent(event_type::ROLL_OUT, false, x, y, false));
    if (target) target->dispatchEvent(mouseEvent(event_type::MOUSE_OVER, true, x, y, false));
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)  // outermost first
        if (!inChain(oldChain, it->get()) && (*it)->stage())
            (*it)->dispatchEvent(mouseEvent(event_type::ROLL_OVER, false, x, y, false));
}

// A pre-order walk, so parents are listed before their children; clips that are not yet
// constructed are left out.
void Runtime::collectPlaying(DisplayObject& obj, std::vector<std::shared_ptr<MovieClip>>& out) {
    if (auto* clip = dynamic_cast<MovieClip*>(&obj)) {
        if (clip->isPlaying() && clip->constructed())
            out.push_back(std::static_pointer_cast<MovieClip>(clip->shared_from_this()));
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&obj))
        for (const auto& c : container->children()) collectPlaying(*c, out);
}

void Runtime::advanceTimelines() {
    std::vector<std::shared_ptr<MovieClip>> playing;
    // Takes a snapshot first, so scripts that add or remove children during the loop cannot
    // disturb the walk.
    collectPlaying(*stage_, playing);
    for (const auto& clip : playing) {
        // Checked again, because an earlier clip's script may have removed or stopped this one.
        if (!clip->stage() || !clip->isPlaying()) continue;
        try {
            clip->advanceFrame();
        } catch (const std::exception& e) {
            reportUncaught("frame script of " + displayPath(clip.get()), e);
        }
    }
}

void Runtime::frame() {
    ++frameCount_;
    // 1. input
    while (!pointerQueue_.empty()) {
        PointerEvent e = pointerQueue_.front();
        pointerQueue_.pop_front();
        // Each event has its own try, so a failing handler drops only its own event.
        try {
            dispatchPointer(e);
        } catch (const std::exception& ex) {
            reportUncaught("pointer handler", ex);
        }
    }
    // 2. timelines
    advanceTimelines();
    // 3. enterFrame
    broadcastEnterFrame([this](const std::exception& ex) { reportUncaught("enterFrame handler", ex); });
    // 4. deferred completions
    for (auto& poll : pollers_) {
        try {
            poll();
        } catch (const std::exception& ex) {
            reportUncaught("poller", ex);
        }
    }
    std::vector<std::function<void()>> work;
    // Swapped out first, so work posted while this loop runs waits for the next frame.
    work.swap(deferred_);
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& ex) {
            reportUncaught("deferred work", ex);
        }
    }
}

}  // namespace platform

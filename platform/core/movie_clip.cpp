#include "platform/core/movie_clip.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/runtime.h"
#include "platform/core/symbol_library.h"

namespace platform {

namespace {

// Runs the construction hooks of every clip in the subtree that has not had them yet, innermost
// first, each followed by the script of the frame it stands on.
void constructTree(const std::shared_ptr<DisplayObject>& obj) {
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(obj)) {
        auto snapshot = container->children();
        for (const auto& c : snapshot)
            if (c->parent() == container.get()) constructTree(c);
    }
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(obj)) clip->runConstruction();
}

}  // namespace

MovieClip::MovieClip() = default;
MovieClip::~MovieClip() = default;

int MovieClip::totalFrames() const { return symbol_ ? std::max(1, symbol_->totalFrames()) : 1; }

void MovieClip::attachSymbol(std::shared_ptr<const SymbolDef> symbol) {
    symbol_ = std::move(symbol);
    currentFrame_ = 1;
    playing_ = totalFrames() > 1;
    pendingScript_ = 1;
}

void MovieClip::runConstruction() {
    if (constructed_) return;
    constructed_ = true;
    auto self = shared_from_this();
    bindChildren();
    onConstruct();
    // The frame the clip stands on now runs its script once construction is over, unless a jump
    // during construction already ran one.
    if (pendingScript_ != 0 && pendingScript_ == currentFrame_) {
        pendingScript_ = 0;
        // The frame shown first starts its sound as any later entry does.
        if (symbol_ && currentFrame_ <= symbol_->totalFrames()) {
            const auto& sound = symbol_->frames[currentFrame_ - 1].sound;
            if (!sound.empty()) Runtime::current().playFrameSound(sound);
        }
        if (auto it = scripts_.find(currentFrame_); it != scripts_.end() && it->second) {
            FrameScript script = it->second;
            script();
        }
    }
    pendingScript_ = 0;
}

std::string MovieClip::currentLabel() const {
    if (!symbol_) return "";
    for (int f = std::min(currentFrame_, symbol_->totalFrames()); f >= 1; --f)
        if (!symbol_->frames[f - 1].label.empty()) return symbol_->frames[f - 1].label;
    return "";
}

std::string MovieClip::currentFrameLabel() const {
    if (!symbol_ || currentFrame_ < 1 || currentFrame_ > symbol_->totalFrames()) return "";
    return symbol_->frames[currentFrame_ - 1].label;
}

void MovieClip::play() {
    if (totalFrames() > 1) playing_ = true;
}
void MovieClip::stop() { playing_ = false; }

int MovieClip::resolveLabel(std::string_view label) const {
    if (symbol_) {
        auto it = symbol_->labels.find(std::string(label));
        if (it != symbol_->labels.end()) return it->second;
    }
    throw ScriptError("ArgumentError: Error #2109: Frame label " + std::string(label) + " not found in " +
                      displayPath(this) + ".");
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    enterFrameNumber(frame);
}
void MovieClip::gotoAndStop(std::string_view label) { gotoAndStop(resolveLabel(label)); }
void MovieClip::gotoAndPlay(int frame) {
    playing_ = totalFrames() > 1;
    enterFrameNumber(frame);
}
void MovieClip::gotoAndPlay(std::string_view label) { gotoAndPlay(resolveLabel(label)); }
void MovieClip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames()) enterFrameNumber(currentFrame_ + 1);
}
void MovieClip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) enterFrameNumber(currentFrame_ - 1);
}

void MovieClip::addFrameScript(int index, FrameScript script) {
    if (script) scripts_[index + 1] = std::move(script);
    else scripts_.erase(index + 1);
}

void MovieClip::advanceFrame() {
    if (!playing_ || totalFrames() <= 1) return;
    int next = currentFrame_ + 1;
    if (next > totalFrames()) next = 1;
    enterFrameNumber(next);
}

void MovieClip::enterFrameNumber(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == currentFrame_) return;
    auto self = shared_from_this();
    int old = currentFrame_;
    currentFrame_ = frame;
    markDisplayChanged();
    if (symbol_) {
        applyTimelineFrame(old, frame);
        if (currentFrame_ != frame) return;  // a set-up during the jump moved on already
    }
    if (!constructed_) {
        // The frame's sound and script wait for the set-up (runConstruction).
        pendingScript_ = frame;
        return;
    }
    pendingScript_ = 0;
    if (symbol_) {
        const auto& sound = symbol_->frames[frame - 1].sound;
        if (!sound.empty()) Runtime::current().playFrameSound(sound);
    }
    if (auto it = scripts_.find(frame); it != scripts_.end() && it->second) {
        FrameScript script = it->second;  // the script may replace itself
        script();
    }
}

void MovieClip::applyTimelineFrame(int oldFrame, int newFrame) {
    const auto& oldDef = symbol_->frames[oldFrame - 1];
    const auto& newDef = symbol_->frames[newFrame - 1];
    auto findIn = [](const FrameDef& f, const std::string& id) -> const Placement* {
        for (const auto& p : f.placements)
            if (p.id == id) return &p;
        return nullptr;
    };

    // Children placed by the timeline that the new frame does not hold leave first.
    auto snapshot = children_;
    for (const auto& c : snapshot) {
        if (c->placementId_.empty() || c->parent() != this) continue;
        if (!findIn(newDef, c->placementId_)) removeChild(c.get());
    }
    if (currentFrame_ != newFrame) return;

    // Kept children move where the new frame puts them, when it puts them elsewhere.
    std::unordered_set<std::string> present;
    for (const auto& c : children_) {
        if (c->placementId_.empty()) continue;
        present.insert(c->placementId_);
        const Placement* np = findIn(newDef, c->placementId_);
        const Placement* op = findIn(oldDef, c->placementId_);
        if (np && (!op || !(op->transform == np->transform))) applyPlacementTransform(*c, np->transform);
    }

    // New children are built in depth order, attached (on the stage if this clip is), then set up.
    auto& rt = Runtime::current();
    std::vector<std::shared_ptr<DisplayObject>> added;
    for (const auto& p : newDef.placements) {
        if (present.count(p.id)) continue;
        auto child = rt.library().buildPlacement(p, rt.classes());
        insertByDepth(child);
        added.push_back(child);
    }
    for (const auto& c : added)
        if (c->parent() == this) constructTree(c);
}

Value MovieClip::get(std::string_view name) const {
    if (name == "currentFrame") return currentFrame_;
    if (name == "totalFrames") return totalFrames();
    if (name == "currentLabel") return currentLabel();
    return Sprite::get(name);
}

void MovieClip::set(std::string_view name, const Value& value) {
    if (name == "currentFrame" || name == "totalFrames" || name == "currentLabel") return;
    Sprite::set(name, value);
}

std::string MovieClip::className() const { return className_.empty() ? "flash.display::MovieClip" : className_; }

// Exposed for the runtime: builds and sets up a subtree that was just attached.
void constructSubtree(const std::shared_ptr<DisplayObject>& obj) { constructTree(obj); }

}  // namespace platform

// Engine-internal containers of the tween list. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/transitions/TweenListObj.h"

namespace velmora::transitions {

// The ordered slots of the tween list, each a tween or empty. Taking a slot out moves every
// later slot down by one; to keep a frame's pass linear when many tweens finish in it, the
// removed slots gather in a gap that travels with the pass and is closed once at its end.
// Indices are always the logical ones, so callbacks see the list exactly as if every removal
// had shifted it at once.
class TweenList {
public:
    size_t length() const { return slots_.size() - gapLength_; }
    std::shared_ptr<TweenListObj>& slot(size_t index) {
        return slots_[index < gapStart_ ? index : index + gapLength_];
    }
    void append(std::shared_ptr<TweenListObj> tween) { slots_.push_back(std::move(tween)); }
    // Takes the slot out of the list.
    void takeOut(size_t index) {
        moveGapTo(index);
        slots_[gapStart_ + gapLength_].reset();
        ++gapLength_;
    }
    // Closes the gap; keeps the capacity so that a steady frame allocates nothing.
    void compact() {
        if (gapLength_ == 0) return;
        moveGapTo(length());
        slots_.resize(length());
        gapStart_ = gapLength_ = 0;
    }
    void clear() {
        slots_.clear();
        gapStart_ = gapLength_ = 0;
    }
    // Every physical slot, gap included (empty there).
    std::vector<std::shared_ptr<TweenListObj>>& physical() { return slots_; }
    // Positions in that storage: a frame pass walks them in its runs of lean updates, since the
    // storage never shrinks while a pass runs (its end closes the gap).
    size_t positions() const { return slots_.size(); }
    size_t positionOf(size_t index) const { return index < gapStart_ ? index : index + gapLength_; }
    TweenListObj* atPosition(size_t position) const { return slots_[position].get(); }
    // The index of the entry at a position; for a position in the gap, that of the entry after it.
    size_t indexAt(size_t position) const {
        if (position < gapStart_) return position;
        return position < gapStart_ + gapLength_ ? gapStart_ : position - gapLength_;
    }

private:
    void moveGapTo(size_t index) {
        if (gapLength_ == 0) {
            gapStart_ = index;
            return;
        }
        while (gapStart_ > index) {
            --gapStart_;
            slots_[gapStart_ + gapLength_] = std::move(slots_[gapStart_]);
        }
        while (gapStart_ < index) {
            slots_[gapStart_] = std::move(slots_[gapStart_ + gapLength_]);
            ++gapStart_;
        }
    }

    std::vector<std::shared_ptr<TweenListObj>> slots_;
    size_t gapStart_ = 0;
    size_t gapLength_ = 0;
};

// The listed tweens of each target, in list order, so that the overwrite step visits only the
// tweens of the new tween's target. Object targets are keyed by identity in an open-addressing
// table (no allocation once it has grown); targets that are not objects share one chain, which
// is searched by loose equality.
class TweenIndex {
public:
    void link(TweenListObj& tween);
    void unlink(TweenListObj& tween);
    // The first tween of the chain for the key (an object's address; null for non-objects).
    TweenListObj* head(const void* key) const;
    void clear();
    // Calls visit(key, first tween) for every chain; the key of the chain of targets that are not
    // objects is null.
    template <class Visit>
    void forEachChain(Visit&& visit) const {
        visit(static_cast<const void*>(nullptr), static_cast<const TweenListObj*>(primitives_.head));
        for (const Chain& c : table_)
            if (c.key) visit(c.key, static_cast<const TweenListObj*>(c.head));
    }
    static const void* keyOf(const platform::Value& scope) {
        return scope.isObject() ? static_cast<const void*>(scope.asObject().get()) : nullptr;
    }
    static const void* keyOf(const TweenListObj& tween) { return tween.scopeObject(); }

private:
    struct Chain {
        const void* key = nullptr;
        TweenListObj* head = nullptr;
        TweenListObj* tail = nullptr;
    };
    size_t home(const void* key) const;
    Chain* find(const void* key);
    const Chain* find(const void* key) const { return const_cast<TweenIndex*>(this)->find(key); }
    Chain& insert(const void* key);
    void erase(Chain& chain);
    void grow();

    std::vector<Chain> table_;
    size_t used_ = 0;
    Chain primitives_;
};

}  // namespace velmora::transitions

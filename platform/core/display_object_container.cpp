/*
 * Manages a container's ordered list of shared children and keeps their raw parent pointers, stage
 * pointers and stage events consistent. addChildAt and removeChild run event handlers part-way
 * through and re-check the child's parent after each dispatch, since a handler can move or remove
 * the child. Stage membership spreads down the subtree through setStageRecursive, and stage events
 * go parent first, then to a snapshot of the children. Bounds and shape hits are combined from the
 * container's own content and each child's, carried through the child's local matrix.
 */
#include "platform/core/display_object_container.h"

#include <algorithm>

#include "platform/core/stage.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// DisplayObjectContainer

DisplayObjectContainer::~DisplayObjectContainer() {
    // Clears back-pointers of children still pointing here, so no child keeps a dangling parent.
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    // A current child is moved to the last index, numChildren() - 1; a new one is appended at
    // numChildren().
    return addChildAt(child, child && child->parent_ == this ? numChildren() - 1 : numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child, int index) {
    // Null, the container itself or one of its ancestors is returned without being added.
    if (!child || child.get() == this) return child;
    // A container cannot hold one of its own ancestors.
    for (DisplayObjectContainer* p = this; p; p = p->parent_)
        if (p == child.get()) return child;
    // Holds a strong reference while handlers run, so the child cannot be destroyed mid-operation.
    auto keep = child;
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    if (child->parent_) return child;  // a removal handler put it somewhere else
    // Clamped only after the old parent let go, since the removal may change this container's
    // child count.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    markDisplayChanged();
    child->dispatchEvent(Event::make(event_type::ADDED, true));
    // The addition is complete before the stage is set and "addedToStage" is sent; a handler of
    // "added" that moved the child stops it here.
    if (stage_ && child->parent_ == this) {
        child->setStageRecursive(stage_);
        child->dispatchStageEvent(event_type::ADDED_TO_STAGE);
    }
    return child;
}

void DisplayObjectContainer::insertByDepth(const std::shared_ptr<DisplayObject>& child) {
    int index = numChildren();
    for (int i = 0; i < numChildren(); ++i) {
        // Strictly greater, so equal depths go after existing ones: depths [1,3,5] with a new 3
        // give index 2.
        if (children_[i]->timelineDepth_ > child->timelineDepth_) {
            index = i;
            break;
        }
    }
    addChildAt(child, index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    if (!child || child->parent_ != this) return nullptr;
    auto keep = child->shared_from_this();
    auto sp = std::static_pointer_cast<DisplayObject>(keep);
    // Sent while stage() is still set, before the "removed" event and before the child is
    // detached.
    if (stage_) child->dispatchStageEvent(event_type::REMOVED_FROM_STAGE);
    // A handler may already have moved or removed it.
    if (child->parent_ != this) return sp;
    child->dispatchEvent(Event::make(event_type::REMOVED, true));
    if (child->parent_ != this) return sp;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Clears the stage pointer on the whole subtree and resets its removal guard.
    child->setStageRecursive(nullptr);
    markDisplayChanged();
    return sp;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    auto c = getChildAt(index);
    return c ? removeChild(c.get()) : nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

// The index is the final position: moving A to 2 in [A,B,C] gives [B,C,A]; out-of-range indices
// are clamped.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    auto c = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, c);
    markDisplayChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // Starts at obj itself, so a container contains itself.
    for (const DisplayObject* o = obj; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::contentBounds(bool withStrokes) const {
    Rectangle r = ownContentBounds(withStrokes);
    for (const auto& c : children_) {
        Rectangle cb = c->contentBounds(withStrokes);
        // Children with empty bounds are skipped so they do not pull the union toward their
        // origin.
        if (cb.width <= 0 && cb.height <= 0) continue;
        r = r.united(c->localMatrix().apply(cb));
    }
    return r;
}

bool DisplayObjectContainer::hitsPoint(double x, double y, const Matrix& toStage) const {
    if (hitOwnContent(x, y, toStage)) return true;
    for (const auto& c : children_) {
        Matrix local = c->localMatrix();
        // The point is taken into the child's local space, and toStage * local maps that space to
        // the stage.
        Point p = local.inverted().apply(Point{x, y});
        if (c->hitsPoint(p.x, p.y, toStage * local)) return true;
    }
    return false;
}

void DisplayObjectContainer::setStageRecursive(Stage* s) {
    DisplayObject::setStageRecursive(s);
    for (const auto& c : children_) c->setStageRecursive(s);
}

void DisplayObjectContainer::dispatchStageEvent(const char* type) {
    auto self = shared_from_this();
    // Own event first (sent once, see DisplayObject::dispatchStageEvent), then the children,
    // unless a handler has taken this object off the stage meanwhile: the removal it started
    // has told the children already.
    DisplayObject::dispatchStageEvent(type);
    if (!stage_) return;
    // Iterates a copy so handlers that add or remove children do not disturb the loop; children
    // that left are skipped.
    auto snapshot = children_;
    for (const auto& c : snapshot)
        if (c->parent_ == this) c->dispatchStageEvent(type);
}

Value DisplayObjectContainer::get(std::string_view name) const {
    if (name == "mouseChildren") return mouseChildren_;
    if (name == "numChildren") return numChildren();
    return InteractiveObject::get(name);
}

void DisplayObjectContainer::set(std::string_view name, const Value& value) {
    if (name == "mouseChildren") mouseChildren_ = value.truthy();
    else if (name == "numChildren") return;
    else InteractiveObject::set(name, value);
}

}  // namespace platform

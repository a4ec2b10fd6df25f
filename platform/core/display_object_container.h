// A display object that holds children, drawn in order (the last on top).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/display_object.h"

namespace platform {

class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    // Adds (or moves) the child to the top. Returns the child.
    std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // Removes the child; "removedFromStage" reaches it before it is detached. Returns the child
    // (null when it is not a child of this container).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // The first child of that instance name, or null.
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> child(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    bool contains(const DisplayObject* obj) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    Rectangle contentBounds(bool withStrokes) const override;
    bool hitsPoint(double localX, double localY, const Matrix& toStage) const override;
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;

    // Inserts a timeline child at the place its depth gives it.
    void insertByDepth(const std::shared_ptr<DisplayObject>& child);
    // Whether the container's own drawn content (a sprite's drawing, not its children) covers
    // the local point.
    virtual bool hitOwnContent(double, double, const Matrix&) const { return false; }

protected:
    void setStageRecursive(Stage* s) override;
    void dispatchStageEvent(const char* type) override;
    // Own drawn content of containers that draw (sprites); children bounds come on top.
    virtual Rectangle ownContentBounds(bool) const { return {}; }

    std::vector<std::shared_ptr<DisplayObject>> children_;

private:
    bool mouseChildren_ = true;
};

}  // namespace platform

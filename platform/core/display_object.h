// Display objects: the base of everything on the display list, and the interactive objects that
// take pointer input.
//
// Ownership: a container holds its children (shared); a child holds a raw pointer to its parent.
// Everything is made through `make<T>()` so that weak references work from the start.
//
// Stage events: when an object joins a container that is on the stage, "addedToStage" reaches it
// and everything inside it (parent before children). When it leaves, "removedFromStage" reaches
// it and everything inside it while `stage()` is still set, and only then is it detached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/filter.h"
#include "platform/core/geom.h"
#include "platform/core/value.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class MovieClip;
struct SymbolDef;

// Increases on every change that can alter what the stage shows: renderers skip a frame whose
// version did not move.
uint64_t displayVersion();
void markDisplayChanged();

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;
    // How many display objects exist in the process now (leak checks).
    static int64_t liveCount();

    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // Transform and appearance.
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    // Alpha as the runtime stores it: in steps of 1/256, so a value read back may differ from
    // the one written (0.95 reads back as 0.94921875).
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double degrees);
    void setAlpha(double v);
    void setVisible(bool v);
    // Width and height of the bounds in the parent's coordinates; setting them changes the scale.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage while the object is on the display list, else null.
    Stage* stage() const;
    // The main timeline while the object is on the display list, else null.
    DisplayObject* root() const;

    Matrix localMatrix() const;
    // Local to stage coordinates.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // Bounds in the coordinates of `space` (null: own coordinates). getRect leaves strokes out.
    Rectangle getBounds(const DisplayObject* space) const;
    Rectangle getRect(const DisplayObject* space) const;
    // Whether the stage bounds of the two objects overlap.
    bool hitTestObject(const DisplayObject& other) const;
    // Whether the stage point lies in the object's stage bounds, or, with shapeFlag, on its drawn
    // content.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    // The pointer's position in this object's coordinates.
    double mouseX() const;
    double mouseY() const;

    const std::vector<std::shared_ptr<Filter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<Filter>> f);

    // The class name that the artwork gave the object's symbol ("ui::G3"), or the runtime class.
    std::string className() const override;
    void setClassName(std::string n) { className_ = std::move(n); }
    std::string toString() const override { return "[object " + shortClassName() + "]"; }
    std::string shortClassName() const;
    // The artwork symbol the object was built from, if any.
    const SymbolDef* symbol() const { return symbol_.get(); }

    // Named property access for the value layer (x, y, scaleX, scaleY, rotation, alpha,
    // visible, width, height, name, mouseX, mouseY, plus values held with the object).
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    bool has(std::string_view name) const override;
    int numericSlot(std::string_view name) const override;
    double getSlot(int slot) const override;
    void setSlot(int slot, double v) override;

    // Bounds of what the object shows, children included, in local coordinates.
    virtual Rectangle contentBounds(bool withStrokes) const;
    // Whether the object or anything in it is hit at the local point, by its content as painted.
    // `toStage` maps local to stage coordinates (a hairline is one stage pixel wide).
    virtual bool hitsPoint(double localX, double localY, const Matrix& toStage) const;

    void propagationParents(std::vector<std::shared_ptr<EventDispatcher>>& out) override;

    // Timeline placement bookkeeping (used by MovieClip).
    int timelineDepth() const { return timelineDepth_; }
    const std::string& placementId() const { return placementId_; }

protected:
    friend class DisplayObjectContainer;
    friend class MovieClip;
    friend class SymbolLibrary;
    virtual void setStageRecursive(Stage* s);
    virtual void dispatchStageEvent(const char* type);

    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::shared_ptr<const SymbolDef> symbol_;
    std::string className_;
    int timelineDepth_ = 1 << 30;  // script-added children sit above timeline ones
    std::string placementId_;
    // Set once "removedFromStage" has been sent to the object, until it leaves or joins a stage:
    // a removal started by a handler during that dispatch does not send it a second time.
    bool leavingStage_ = false;

private:
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    std::string name_;
    std::vector<std::shared_ptr<Filter>> filters_;
};

class InteractiveObject : public DisplayObject {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;

private:
    bool mouseEnabled_ = true;
};

// Text form of a display object path for messages: "root.btns_mc.p3".
std::string displayPath(const DisplayObject* obj);

}  // namespace platform

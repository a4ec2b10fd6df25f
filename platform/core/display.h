// The display list: display objects, containers, sprites, movie clips, shapes, simple buttons,
// bitmaps, text fields and the stage.
//
// Ownership: a container holds its children (shared); a child holds a raw pointer to its parent.
// Everything is made through `make<T>()` so that weak references work from the start.
//
// Stage events: when an object joins a container that is on the stage, "addedToStage" reaches it
// and everything inside it (parent before children). When it leaves, "removedFromStage" reaches
// it and everything inside it while `stage()` is still set, and only then is it detached.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/geom.h"
#include "platform/core/value.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class DisplayObjectContainer;
class Stage;
class MovieClip;
struct SymbolDef;

// Increases on every change that can alter what the stage shows: renderers skip a frame whose
// version did not move.
uint64_t displayVersion();
void markDisplayChanged();

// ---------------------------------------------------------------------------------------------
// Vector drawing

struct GradientStop {
    uint32_t color;  // 0xRRGGBB
    double alpha;    // 0..1
    double ratio;    // 0..255
};

struct Fill {
    enum class Kind { None, Solid, Linear, Radial } kind = Kind::None;
    uint32_t color = 0;
    double alpha = 1;
    std::vector<GradientStop> stops;
    Matrix gradientMatrix;  // maps the unit gradient box (-819.2..819.2) to shape space
};

struct LineStyle {
    double thickness = -1;  // < 0: no stroke (NaN in the runtime's API)
    uint32_t color = 0;
    double alpha = 1;
    bool roundCaps = true;
};

// One drawing command of a Graphics list.
struct DrawCommand {
    enum class Op { MoveTo, LineTo, CurveTo, CubicTo, Close } op;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// A run of path commands drawn with one fill and one line style.
struct PathRun {
    Fill fill;
    LineStyle line;
    std::vector<DrawCommand> commands;
};

// The runtime's vector drawing API. Commands accumulate into runs; a new fill or line style
// starts a new run.
class Graphics {
public:
    void clear();
    void lineStyle(double thickness = -1, uint32_t color = 0, double alpha = 1);
    void beginFill(uint32_t color, double alpha = 1);
    void beginGradientFill(Fill::Kind kind, std::vector<GradientStop> stops, const Matrix& box);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);

    const std::vector<PathRun>& runs() const { return runs_; }
    bool empty() const { return runs_.empty(); }
    // Bounds of what is drawn, with or without the strokes' width.
    Rectangle bounds(bool withStrokes) const;
    // Whether a point (in the shape's coordinates) lies on a filled area or a stroke.
    bool hitTest(double x, double y) const;
    // Changes whenever the drawing changes (cache key for renderers).
    uint64_t version() const { return version_; }

private:
    PathRun& current();
    void touch();
    std::vector<PathRun> runs_;
    Fill fill_;
    LineStyle line_;
    bool styleChanged_ = true;
    double penX_ = 0, penY_ = 0;
    uint64_t version_ = 1;
    mutable std::optional<Rectangle> boundsCache_[2];
};

// ---------------------------------------------------------------------------------------------
// Filters

class Filter {
public:
    virtual ~Filter() = default;
};

// 4 x 5 colour matrix over (R, G, B, A, offset) in the 0..255 scale, rows R, G, B, A.
class ColorMatrixFilter : public Filter {
public:
    explicit ColorMatrixFilter(std::array<double, 20> m) : matrix(m) {}
    std::array<double, 20> matrix;
};

// ---------------------------------------------------------------------------------------------
// Bitmaps

// Pixel data: a Cairo ARGB32 image surface.
class BitmapData {
public:
    explicit BitmapData(cairo_surface_t* surface);  // takes ownership
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    // Images wider or taller than this are refused.
    static constexpr uint32_t kMaxImageSide = 4096;
    // Decodes a PNG from memory; null when the bytes are not a readable PNG or its header
    // announces a side over maxSide (checked before anything is decoded).
    static std::shared_ptr<BitmapData> fromPng(const std::string& bytes, uint32_t maxSide = kMaxImageSide);
    static std::shared_ptr<BitmapData> fromPngFile(const std::string& path);
    int width() const;
    int height() const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

// ---------------------------------------------------------------------------------------------
// Display objects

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

    // Own content (not children): bounds in local coordinates and the hit test.
    virtual Rectangle contentBounds(bool withStrokes) const;
    virtual bool hitContent(double localX, double localY) const;
    // Pointer hit testing for input: whether the object or anything in it is hit at the local
    // point, by drawn content.
    virtual bool hitsPoint(double localX, double localY) const;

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
    bool hitsPoint(double localX, double localY) const override;
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;

    // Inserts a timeline child at the place its depth gives it.
    void insertByDepth(const std::shared_ptr<DisplayObject>& child);

protected:
    void setStageRecursive(Stage* s) override;
    void dispatchStageEvent(const char* type) override;
    // Own drawn content of containers that draw (sprites); children bounds come on top.
    virtual Rectangle ownContentBounds(bool) const { return {}; }
    virtual bool hitOwnContent(double, double) const { return false; }

    std::vector<std::shared_ptr<DisplayObject>> children_;

private:
    bool mouseChildren_ = true;
};

class Sprite : public DisplayObjectContainer {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;

protected:
    Rectangle ownContentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }
    bool hitOwnContent(double x, double y) const override { return graphics_.hitTest(x, y); }

private:
    Graphics graphics_;
    bool buttonMode_ = false;
};

class Shape : public DisplayObject {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }
    bool hitContent(double x, double y) const override { return graphics_.hitTest(x, y); }
    bool hitsPoint(double x, double y) const override { return graphics_.hitTest(x, y); }
    std::string className() const override;

private:
    Graphics graphics_;
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr) : data_(std::move(data)) {}
    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> d);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { smoothing_ = s; }
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitContent(double x, double y) const override;
    bool hitsPoint(double x, double y) const override { return hitContent(x, y); }
    std::string className() const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_ = false;
};

struct TextFormat {
    std::string font = "Sans";
    double size = 12;
    uint32_t color = 0x000000;
    bool bold = false;
    enum class Align { Left, Center, Right } align = Align::Left;
};

class TextField : public InteractiveObject {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat f);
    void setTextColor(uint32_t c);
    // A text field's box: width and height set the box, not the scale.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitContent(double x, double y) const override;
    bool hitsPoint(double x, double y) const override { return hitContent(x, y); }
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;
    uint64_t version() const { return version_; }

private:
    std::string text_;
    TextFormat format_;
    double boxWidth_ = 100, boxHeight_ = 100;
    uint64_t version_ = 1;
};

// A button with up, over and down looks and a hit area; the look follows the pointer.
class SimpleButton : public InteractiveObject {
public:
    enum class State { Up, Over, Down };
    void setStates(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                   std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit);
    State state() const { return state_; }
    void setState(State s);
    // The display object shown now.
    std::shared_ptr<DisplayObject> currentLook() const;
    const std::shared_ptr<DisplayObject>& hitArea() const { return hit_; }
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitsPoint(double x, double y) const override;
    std::string className() const override;

private:
    std::shared_ptr<DisplayObject> up_, over_, down_, hit_;
    State state_ = State::Up;
};

class MovieClip;
using FrameScript = std::function<void()>;

// A sprite with a timeline. Clips built from the artwork get their frames, labels and child
// placements from their symbol; a jump removes the children that leave, builds the ones that
// arrive (already on the stage, set up before the jump returns) and runs the frame's script.
class MovieClip : public Sprite {
public:
    MovieClip();
    ~MovieClip() override;

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const;
    // The label of the current frame, or of the closest labelled frame before it ("" if none).
    std::string currentLabel() const;
    // The label placed exactly on the current frame, or "".
    std::string currentFrameLabel() const;
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void nextFrame();
    void prevFrame();
    // Attaches the script of frame index+1 (index counts from 0); a null script removes it.
    void addFrameScript(int index, FrameScript script);

    // Advances a playing clip by one frame (the frame tick); wraps to frame 1 after the last.
    void advanceFrame();

    // Set-up hooks of the two-phase construction: after the runtime has built the clip, added
    // the children of its first frame and bound the named ones, it calls bindChildren() and
    // then onConstruct() (what a class does in its constructor). Both run once per instance.
    virtual void bindChildren() {}
    virtual void onConstruct() {}
    // Required named children of this class; the loader checks them against the artwork.
    bool constructed() const { return constructed_; }

    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;

    // Binds a field to the named child; a missing child or one of another class leaves it null.
    template <class T>
    void bind(std::shared_ptr<T>& field, std::string_view name) {
        field = child<T>(name);
    }

    // Used by the symbol library.
    void attachSymbol(std::shared_ptr<const SymbolDef> symbol);
    // Runs the construction hooks of this clip and of every clip inside it that has not been
    // constructed yet (innermost first), then the pending frame scripts.
    void runConstruction();

private:
    // Moves to a frame: rebuilds children from the timeline, then runs the frame's script.
    void enterFrameNumber(int frame);
    int resolveLabel(std::string_view label) const;
    void applyTimelineFrame(int oldFrame, int newFrame);

    int currentFrame_ = 1;
    bool playing_ = false;
    bool constructed_ = false;
    std::map<int, FrameScript> scripts_;
    // Frame whose sound and script wait for construction to finish (0: none).
    int pendingScript_ = 0;
};

// The root of the display list: an 800 x 600 logical stage.
class Stage : public DisplayObjectContainer {
public:
    Stage();
    double stageWidth() const { return 800; }
    double stageHeight() const { return 600; }
    // The pointer's position on the stage.
    double pointerX() const { return pointerX_; }
    double pointerY() const { return pointerY_; }
    void setPointer(double x, double y) {
        pointerX_ = x;
        pointerY_ = y;
    }
    std::string scaleMode = "exactFit";
    std::string className() const override { return "flash.display::Stage"; }
    void propagationParents(std::vector<std::shared_ptr<EventDispatcher>>&) override {}

private:
    double pointerX_ = 0, pointerY_ = 0;
};

// Text form of a display object path for messages: "root.btns_mc.p3".
std::string displayPath(const DisplayObject* obj);

}  // namespace platform

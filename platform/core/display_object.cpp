/*
 * Keeps a global display version that every visible change bumps, and implements the transform,
 * bounds, hit-testing, stage-event and named-property layer shared by all display objects. Setters
 * store a value and call markDisplayChanged only when it really differs, so renderers can compare
 * versions. Geometry queries build matrices from the stored transform: localMatrix for one object,
 * concatenatedMatrix by multiplying every ancestor's onto it, and the inverse to go back from
 * stage space. Subclasses provide contentBounds and hitsPoint, which bounds and shape hit tests
 * rely on. The string-keyed get/set/has and the integer slot methods map the same built-in
 * properties onto these setters.
 */
#include "platform/core/display_object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/core/stage.h"

namespace platform {

namespace {
// Starts at 1 and only ever grows through markDisplayChanged.
uint64_t gDisplayVersion = 1;

// Slot numbers handed out by numericSlot and accepted by getSlot/setSlot; the three must stay in
// step.
enum NumericSlot { kX, kY, kScaleX, kScaleY, kRotation, kAlpha, kWidth, kHeight };

constexpr double kPi = 3.141592653589793;

// Stage-space bounds with inclusive overlap: touching rectangles count as hitting.
bool overlaps(const Rectangle& a, const Rectangle& b) {
    // Empty only when both sides are non-positive, so a zero-width vertical line with height still
    // counts.
    if ((a.width <= 0 && a.height <= 0) || (b.width <= 0 && b.height <= 0)) return false;
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}
}  // namespace

uint64_t displayVersion() { return gDisplayVersion; }
void markDisplayChanged() { ++gDisplayVersion; }

// ---------------------------------------------------------------------------------------------
// DisplayObject

namespace {
int64_t liveDisplayObjects = 0;
}

DisplayObject::DisplayObject() { ++liveDisplayObjects; }
DisplayObject::~DisplayObject() { --liveDisplayObjects; }
int64_t DisplayObject::liveCount() { return liveDisplayObjects; }

void DisplayObject::setX(double v) {
    if (x_ != v) markDisplayChanged();
    x_ = v;
}
void DisplayObject::setY(double v) {
    if (y_ != v) markDisplayChanged();
    y_ = v;
}
void DisplayObject::setScaleX(double v) {
    if (scaleX_ != v) markDisplayChanged();
    scaleX_ = v;
}
void DisplayObject::setScaleY(double v) {
    if (scaleY_ != v) markDisplayChanged();
    scaleY_ = v;
}
// fmod keeps the sign of its input, so 270 becomes -90, -270 becomes 90 and 540 stays 180. NaN and
// infinities are stored unchanged.
void DisplayObject::setRotation(double degrees) {
    // The runtime keeps rotation within -180..180.
    if (std::isfinite(degrees)) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees > 180) degrees -= 360;
        else if (degrees < -180) degrees += 360;
    }
    if (rotation_ != degrees) markDisplayChanged();
    rotation_ = degrees;
}
// Example: 0.95 * 256 = 243.2, truncated to 243, stored as 0.94921875. Finite values are not
// clamped; NaN stores 0, +infinity 1 and -infinity 0.
void DisplayObject::setAlpha(double v) {
    // Stored in steps of 1/256, truncated toward zero.
    double stored = std::isfinite(v) ? std::trunc(v * 256.0) / 256.0 : (std::isnan(v) ? 0 : (v > 0 ? 1 : 0));
    if (alpha_ != stored) markDisplayChanged();
    alpha_ = stored;
}
void DisplayObject::setVisible(bool v) {
    if (visible_ != v) markDisplayChanged();
    visible_ = v;
}

// Measured after the local transform, so a rotated object reports the width of its rotated
// bounding box in parent coordinates.
double DisplayObject::width() const {
    Rectangle b = localMatrix().apply(contentBounds(true));
    return b.width;
}
double DisplayObject::height() const {
    Rectangle b = localMatrix().apply(contentBounds(true));
    return b.height;
}
// With a current width the scale is changed by the ratio: width 50 at scaleX 1 set to 100 gives
// scaleX 2. At width 0 (for example scaleX 0) the unscaled content width is used instead: content
// 20, target 100 gives scaleX 5. With empty content nothing changes.
void DisplayObject::setWidth(double w) {
    double cur = width();
    if (cur > 0) setScaleX(scaleX_ * w / cur);
    else if (double cw = contentBounds(true).width; cw > 0) setScaleX(w / cw);
}
void DisplayObject::setHeight(double h) {
    double cur = height();
    if (cur > 0) setScaleY(scaleY_ * h / cur);
    else if (double ch = contentBounds(true).height; ch > 0) setScaleY(h / ch);
}

Stage* DisplayObject::stage() const { return stage_; }

// Climbs until the next parent is the stage or there is none, so the result is the topmost object
// below the stage.
DisplayObject* DisplayObject::root() const {
    if (!stage_) return nullptr;
    const DisplayObject* o = this;
    while (o->parent_ && o->parent_ != static_cast<DisplayObjectContainer*>(stage_)) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

// Rotation is in degrees; both columns carry the rotation, scaled by scaleX and scaleY
// respectively, and the translation is x and y.
Matrix DisplayObject::localMatrix() const {
    double rad = rotation_ * kPi / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    if (rotation_ == 0) {
        c = 1;
        s = 0;
    }
    return {c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x_, y_};
}

// Each ancestor's matrix is multiplied on the left, so the nearest parent applies first and the
// topmost ancestor last.
Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().apply(p); }

namespace {
// Content bounds of `obj` carried into the coordinates of `space` (null: own coordinates).
Rectangle boundsIn(const DisplayObject& obj, const DisplayObject* space, bool withStrokes) {
    Rectangle local = obj.contentBounds(withStrokes);
    if (!space || space == &obj) return local;
    // Goes from the object's local space to stage space, then through the inverse of `space`'s
    // stage matrix into its local space.
    return (space->concatenatedMatrix().inverted() * obj.concatenatedMatrix()).apply(local);
}
}  // namespace

Rectangle DisplayObject::getBounds(const DisplayObject* space) const { return boundsIn(*this, space, true); }
Rectangle DisplayObject::getRect(const DisplayObject* space) const { return boundsIn(*this, space, false); }

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    Rectangle a = concatenatedMatrix().apply(contentBounds(true));
    Rectangle b = other.concatenatedMatrix().apply(other.contentBounds(true));
    return overlaps(a, b);
}

// Without shapeFlag the test is on the axis-aligned stage box with inclusive edges; with it the
// stage point is mapped into local space and handed to hitsPoint along with the local-to-stage
// matrix.
bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) const {
    if (!shapeFlag) {
        Rectangle b = concatenatedMatrix().apply(contentBounds(true));
        return sx >= b.left() && sx <= b.right() && sy >= b.top() && sy <= b.bottom();
    }
    Matrix toStage = concatenatedMatrix();
    Point p = toStage.inverted().apply(Point{sx, sy});
    return hitsPoint(p.x, p.y, toStage);
}

namespace {
// The pointer of the stage the object is on; off the display list, the runtime's stage.
Point pointerOf(const DisplayObject& obj) {
    // Falls back to the current runtime's stage when the object is off the display list.
    const Stage* st = obj.stage() ? obj.stage() : Runtime::current().stage().get();
    return {st->pointerX(), st->pointerY()};
}
}  // namespace

double DisplayObject::mouseX() const { return globalToLocal(pointerOf(*this)).x; }
double DisplayObject::mouseY() const { return globalToLocal(pointerOf(*this)).y; }

// Always bumps the display version, even when the list is the same as before.
void DisplayObject::setFilters(std::vector<std::shared_ptr<Filter>> f) {
    filters_ = std::move(f);
    markDisplayChanged();
}

std::string DisplayObject::className() const { return className_.empty() ? "flash.display::DisplayObject" : className_; }

// "ui::G3" gives "G3"; a name without "::" is returned whole.
std::string DisplayObject::shortClassName() const {
    std::string n = className();
    auto pos = n.rfind("::");
    return pos == std::string::npos ? n : n.substr(pos + 2);
}

// Base objects show nothing: empty bounds and no shape hit, until a subclass overrides these.
Rectangle DisplayObject::contentBounds(bool) const { return {}; }
bool DisplayObject::hitsPoint(double, double, const Matrix&) const { return false; }

// Appends the ancestors nearest first, up to the topmost one.
void DisplayObject::propagationParents(std::vector<std::shared_ptr<EventDispatcher>>& out) {
    for (DisplayObjectContainer* p = parent_; p; p = p->parent_) {
        auto sp = std::static_pointer_cast<EventDispatcher>(p->shared_from_this());
        out.push_back(std::move(sp));
    }
}

void DisplayObject::setStageRecursive(Stage* s) {
    stage_ = s;
    // Joining or leaving a stage resets the guard, so a later removal sends "removedFromStage"
    // again.
    leavingStage_ = false;
}

void DisplayObject::dispatchStageEvent(const char* type) {
    // An object that a handler already took off the stage hears nothing more; one that was told
    // it is leaving is not told again.
    if (!stage_) return;
    if (std::string_view(type) == event_type::REMOVED_FROM_STAGE) {
        if (leavingStage_) return;
        // Set before the dispatch so a removal started inside a handler already sees it.
        leavingStage_ = true;
    }
    dispatchEvent(Event::make(type));
}

Value DisplayObject::get(std::string_view name) const {
    if (name == "x") return x_;
    if (name == "y") return y_;
    if (name == "scaleX") return scaleX_;
    if (name == "scaleY") return scaleY_;
    if (name == "rotation") return rotation_;
    if (name == "alpha") return alpha_;
    if (name == "visible") return visible_;
    if (name == "width") return width();
    if (name == "height") return height();
    if (name == "name") return name_;
    if (name == "mouseX") return mouseX();
    if (name == "mouseY") return mouseY();
    return Object::get(name);
}

// Values are converted with toNumber or truthy and routed through the setters, so rotation
// wrapping, alpha steps and change marking apply here too.
void DisplayObject::set(std::string_view name, const Value& value) {
    if (name == "x") setX(value.toNumber());
    else if (name == "y") setY(value.toNumber());
    else if (name == "scaleX") setScaleX(value.toNumber());
    else if (name == "scaleY") setScaleY(value.toNumber());
    else if (name == "rotation") setRotation(value.toNumber());
    else if (name == "alpha") setAlpha(value.toNumber());
    else if (name == "visible") setVisible(value.truthy());
    else if (name == "width") setWidth(value.toNumber());
    else if (name == "height") setHeight(value.toNumber());
    else if (name == "name") setName(value.toString());
    else if (name == "mouseX" || name == "mouseY") return;  // read-only
    else Object::set(name, value);
}

// Lists the same names as get so built-ins count as present without any value held with the
// object.
bool DisplayObject::has(std::string_view name) const {
    static const char* builtins[] = {"x", "y", "scaleX", "scaleY", "rotation", "alpha",
                                     "visible", "width", "height", "name", "mouseX", "mouseY"};
    for (auto* b : builtins)
        if (name == b) return true;
    return Object::has(name);
}

// Returns -1 for names that have no numeric slot, including visible, name and the mouse
// coordinates.
int DisplayObject::numericSlot(std::string_view name) const {
    if (name == "x") return kX;
    if (name == "y") return kY;
    if (name == "scaleX") return kScaleX;
    if (name == "scaleY") return kScaleY;
    if (name == "rotation") return kRotation;
    if (name == "alpha") return kAlpha;
    if (name == "width") return kWidth;
    if (name == "height") return kHeight;
    return -1;
}

double DisplayObject::getSlot(int slot) const {
    switch (slot) {
        case kX: return x_;
        case kY: return y_;
        case kScaleX: return scaleX_;
        case kScaleY: return scaleY_;
        case kRotation: return rotation_;
        case kAlpha: return alpha_;
        case kWidth: return width();
        case kHeight: return height();
    }
    // Unknown slots read as 0; setSlot ignores them.
    return 0;
}

void DisplayObject::setSlot(int slot, double v) {
    switch (slot) {
        case kX: setX(v); break;
        case kY: setY(v); break;
        case kScaleX: setScaleX(v); break;
        case kScaleY: setScaleY(v); break;
        case kRotation: setRotation(v); break;
        case kAlpha: setAlpha(v); break;
        case kWidth: setWidth(v); break;
        case kHeight: setHeight(v); break;
    }
}

// ---------------------------------------------------------------------------------------------
// InteractiveObject

Value InteractiveObject::get(std::string_view name) const {
    if (name == "mouseEnabled") return mouseEnabled_;
    return DisplayObject::get(name);
}
void InteractiveObject::set(std::string_view name, const Value& value) {
    if (name == "mouseEnabled") mouseEnabled_ = value.truthy();
    else DisplayObject::set(name, value);
}

// Walks up from the object and stops before the stage, naming unnamed objects by their short class
// in brackets. Example: "p3" in "btns_mc" in "root" gives "root.btns_mc.p3". A null object or the
// stage itself yields "stage".
std::string displayPath(const DisplayObject* obj) {
    std::string path;
    for (const DisplayObject* o = obj; o; o = o->parent()) {
        if (dynamic_cast<const Stage*>(o)) break;
        std::string n = o->name().empty() ? "(" + o->shortClassName() + ")" : o->name();
        path = path.empty() ? n : n + "." + path;
    }
    return path.empty() ? "stage" : path;
}

}  // namespace platform

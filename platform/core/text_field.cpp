/*
 * Holds a text field's text, format and box size, and exposes them as named properties. Every
 * setter raises the version counter and marks the display changed, so a change made by name or by
 * method takes the same path.
 */
#include "platform/core/text_field.h"

namespace platform {

void TextField::setText(std::string t) {
    // Assigning the text the field already has returns early, leaving the version and the display
    // untouched; the other setters always count as a change.
    if (t == text_) return;
    text_ = std::move(t);
    ++version_;
    markDisplayChanged();
}
void TextField::setFormat(TextFormat f) {
    format_ = std::move(f);
    ++version_;
    markDisplayChanged();
}
void TextField::setTextColor(uint32_t c) {
    format_.color = c;
    ++version_;
    markDisplayChanged();
}
void TextField::setBoxSize(double w, double h) {
    boxWidth_ = w;
    boxHeight_ = h;
    ++version_;
    markDisplayChanged();
}
Rectangle TextField::contentBounds(bool) const { return {0, 0, boxWidth_, boxHeight_}; }
// The point is in the field's own coordinates; points on the box's edges count as hits, and the
// matrix is not used.
bool TextField::hitsPoint(double x, double y, const Matrix&) const {
    return x >= 0 && y >= 0 && x <= boxWidth_ && y <= boxHeight_;
}
Value TextField::get(std::string_view name) const {
    if (name == "text") return text_;
    if (name == "textColor") return static_cast<double>(format_.color);
    return InteractiveObject::get(name);
}
void TextField::set(std::string_view name, const Value& value) {
    if (name == "text") setText(value.toString());
    else if (name == "textColor") setTextColor(static_cast<uint32_t>(value.toInt32()));
    else if (name == "width") setBoxSize(value.toNumber(), boxHeight_);
    else if (name == "height") setBoxSize(boxWidth_, value.toNumber());
    else InteractiveObject::set(name, value);
}
std::string TextField::className() const { return className_.empty() ? "flash.text::TextField" : className_; }

}  // namespace platform

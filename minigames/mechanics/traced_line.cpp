/*
 * Owns one Shape placed on top of the task clip and draws the finger's path into its graphics.
 * Each drawing method does nothing before addTo or after remove.
 */
#include "minigames/mechanics/traced_line.h"

namespace minigames {

void TracedLine::addTo(platform::DisplayObjectContainer& task) {
    shape_ = platform::DisplayObject::make<platform::Shape>();
    task.addChild(shape_);
}

void TracedLine::remove() {
    if (!shape_) return;
    if (auto* parent = shape_->parent()) parent->removeChild(shape_.get());
    shape_ = nullptr;
}

void TracedLine::start(double x, double y) {
    if (!shape_) return;
    // The style is set again at each stroke's start, after the previous release's clear().
    shape_->graphics().lineStyle(width_, kColor);
    shape_->graphics().moveTo(x, y);
}

void TracedLine::extend(double x, double y) {
    if (shape_) shape_->graphics().lineTo(x, y);
}

void TracedLine::clear() {
    if (shape_) shape_->graphics().clear();
}

}  // namespace minigames

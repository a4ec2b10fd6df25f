/*
 * Exposes buttonMode by name through the get/set property interface and passes every other name to
 * the container.
 */
#include "platform/core/sprite.h"

namespace platform {

Value Sprite::get(std::string_view name) const {
    if (name == "buttonMode") return buttonMode_;
    return DisplayObjectContainer::get(name);
}
void Sprite::set(std::string_view name, const Value& value) {
    // Any value is taken by its truthiness.
    if (name == "buttonMode") buttonMode_ = value.truthy();
    else DisplayObjectContainer::set(name, value);
}
std::string Sprite::className() const { return className_.empty() ? "flash.display::Sprite" : className_; }

}  // namespace platform

/*
 * Gives a Shape its registered class name, or the built-in one if none is set.
 */
#include "platform/core/shape.h"

namespace platform {

std::string Shape::className() const { return className_.empty() ? "flash.display::Shape" : className_; }

}  // namespace platform

// Reads the drawings (filled and outlined shapes, gradients, paths) and the texts of the
// artwork: what a symbol shows of its own, apart from its children.
#pragma once

#include <set>
#include <string>

#include "platform/artwork/json_access.h"
#include "platform/core/symbol_library.h"

namespace platform::artwork {

// A list of drawing items ("draw": [...]) drawn into `g`.
void drawAll(const Where& w, const json& list, Graphics& g);

// The keys of a text: {"text", "font", "size", "color", "bold", "align", "box"}.
extern const std::set<std::string> kTextKeys;

TextDef readText(const Where& w, const json& v);

}  // namespace platform::artwork

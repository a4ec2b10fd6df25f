// Checks on the artwork as a whole, once every file is read: every reference names a symbol of
// the library, and symbols inside symbols stay within their bounds.
#pragma once

#include "platform/core/symbol_library.h"

namespace platform::artwork {

// Every placement and button state must name a symbol of the library.
void checkReferences(const SymbolLibrary& lib);

// No symbol contains itself, nesting stays within ArtworkLimits::kMaxNesting and one instance
// holds at most ArtworkLimits::kMaxObjects display objects. References are checked before.
void checkNesting(const SymbolLibrary& lib);

}  // namespace platform::artwork

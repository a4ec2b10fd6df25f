// The artwork check against the registered classes.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/symbol_library.h"

namespace platform {

// Checks the artwork against the classes: every symbol referenced exists, every class named is
// registered, labels are unique, and each class's required children and numbered series are
// present on the symbol. Throws ArtworkError naming file, symbol and the fault.
void validateArtwork(const SymbolLibrary& lib, const ClassRegistry& classes);

}  // namespace platform

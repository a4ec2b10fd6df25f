// Reads the artwork (JSON symbol files) into a symbol library.
#pragma once

#include <string>

#include "platform/core/timeline.h"

namespace platform {

// Loads every symbol file of an assets folder into `lib`: the files listed in
// `assetsDir/manifest.json` ({"files": [...]}) or, without a manifest, every .json file under
// the folder (in name order). Images named by bitmap symbols are read too.
// Throws ArtworkError naming the file, the symbol and the fault: an unreadable file, malformed
// JSON (with line and column), a value of the wrong type, an unknown key or symbol kind, a
// duplicated symbol id or label, a missing image or sound file, a reference to a symbol that
// does not exist.
void loadArtwork(const std::string& assetsDir, SymbolLibrary& lib);

}  // namespace platform

// Loads an assets folder and reports whether it is well formed.
//   check_artwork [ASSETS_DIR]
// Prints "OK: N symbols" and exits 0, or prints the error (file, symbol, fault) and exits 2.
// The check covers everything the loader rejects and the library's own consistency (references,
// labels); the class-specific children are checked when the program registers its classes.
#include <iostream>

#include "platform/artwork/loader.h"
#include "platform/artwork/validate.h"
#include "platform/core/movie_clip.h"

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "assets";
    platform::SymbolLibrary lib;
    try {
        platform::loadArtwork(dir, lib);
        // Without the program's classes, only symbols that name no class can be fully checked;
        // references and labels are checked for all of them.
        platform::ClassRegistry classes;
        for (const auto& [id, def] : lib.symbols()) {
            if (!def->className.empty()) classes.add(def->className, [] { return std::make_shared<platform::MovieClip>(); });
        }
        platform::validateArtwork(lib, classes);
    } catch (const std::exception& e) {  // an ArtworkError, or whatever else stops the load
        std::cerr << e.what() << "\n";
        return 2;
    }
    std::cout << "OK: " << lib.symbols().size() << " symbols\n";
    return 0;
}

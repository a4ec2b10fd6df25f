// Reads the artwork (JSON symbol files) into a symbol library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/symbol_library.h"

namespace platform {

// What the artwork may ask for. The artwork folder can be any folder (--assets), so everything
// read from it is bounded; anything beyond a bound is refused like any other fault. The shipped
// artwork uses a small part of each: nesting 8, JSON depth 9, 265 frames, 39 children, 196
// display objects for the main timeline, texts of 37 bytes, 0.8 MB of timelines, 0.3 MB of files,
// no images.
struct ArtworkLimits {
    static constexpr std::size_t kMaxFileBytes = 2 << 20;    // one symbol file or the manifest
    static constexpr std::size_t kMaxReadBytes = 64 << 20;   // all files read, images included
    static constexpr int kMaxJsonDepth = 64;                 // arrays and objects inside each other
    static constexpr int kMaxNesting = 64;                   // symbols inside symbols
    static constexpr int kMaxFrames = 10000;                 // frames of one clip (5.5 minutes)
    static constexpr std::size_t kMaxChildren = 1000;        // entries of one "children" list
    static constexpr std::size_t kMaxObjects = 10000;        // display objects one instance holds
    static constexpr std::size_t kMaxTextBytes = 1000;       // one text (laying out a long one takes seconds)
    // Every frame keeps its own copy of each placement on it, so a short child entry spanning
    // thousands of frames costs thousands of copies: all timelines together stay under this.
    static constexpr std::size_t kMaxTimelineBytes = 32 << 20;
    static constexpr uint64_t kMaxImagePixels = 4096 * 4096;  // all images together (64 MB)
};

// Loads every symbol file of an assets folder into `lib`: the files listed in
// `assetsDir/manifest.json` ({"files": [...]}), and nothing else of the folder; a folder without
// a manifest is refused. Images named by bitmap symbols are read too.
// Throws ArtworkError, one line naming the file, the symbol and the fault: an unreadable file or
// one that is not a regular file, malformed JSON (with line and column), a value of the wrong
// type or out of range, an unknown key or symbol kind, a duplicated symbol id or label, a missing
// image or sound file, a reference to a symbol that does not exist, a symbol that contains
// itself, and anything beyond ArtworkLimits.
void loadArtwork(const std::string& assetsDir, SymbolLibrary& lib);

}  // namespace platform

// One artwork symbol file, loaded and checked against the game's classes as at start-up.
#include <cstddef>
#include <cstdint>

#include "app/register.h"
#include "fuzz_support.h"
#include "platform/artwork/loader.h"
#include "platform/artwork/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The class registry is built once per process and shared by every input, so each run
    // validates and builds against the same classes the game registers.
    static const platform::ClassRegistry classes = [] {
        platform::ClassRegistry c;
        app::registerClasses(c);
        return c;
    }();
    const auto folder = fuzz::scratchFolder() / "art";
    // The manifest naming symbols.json is written only on the first input. Later runs just
    // overwrite symbols.json with the new bytes.
    static const bool listed = [&] {
        const std::string manifest = R"({"files": ["symbols.json"]})";
        fuzz::writeFile(folder / "manifest.json", reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size());
        return true;
    }();
    (void)listed;
    fuzz::writeFile(folder / "symbols.json", data, size);
    platform::SymbolLibrary lib;
    // ArtworkError is the expected result of malformed input and is ignored. Any other exception
    // or crash ends the run.
    try {
        platform::loadArtwork(folder.string(), lib);
        platform::validateArtwork(lib, classes);
        // Each symbol is also built after validation, so construction is exercised as well as
        // reading.
        for (const auto& [id, def] : lib.symbols()) lib.build(id, classes);
    } catch (const platform::ArtworkError&) {
    }
    return 0;
}

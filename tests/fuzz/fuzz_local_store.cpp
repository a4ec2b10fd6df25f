// The local store file as the game reads it at start: opened, checked, applied.
#include <cstddef>
#include <cstdint>

#include "app/gameconfig.h"
#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietRuntime();
    const auto folder = fuzz::scratchFolder() / "store";
    fuzz::writeFile(folder / "Pemberlo.json", data, size);
    gameconfig::applySettings();
    gameconfig::openStore(folder.string());
    gameconfig::ConfigUpdate();
    return 0;
}

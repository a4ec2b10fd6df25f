// The cross-promotion server's reply as the start screen's strip reads it: parsed, settings
// stored, tiles laid out (no network: without an HTTP client no icon is fetched).
#include <cstddef>
#include <cstdint>

#include "app/gameconfig.h"
#include "app/moregame.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        gameconfig::applySettings();
        gameconfig::openStore((fuzz::scratchFolder() / "promo-store").string());
        return true;
    }();
    (void)ready;
    fuzz::quietRuntime();
    auto panel = moregame::create(800, 600);
    panel->completeHandler(fuzz::text(data, size));
    return 0;
}

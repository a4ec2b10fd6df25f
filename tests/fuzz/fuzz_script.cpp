// The headless script reader.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // ScriptSyntaxError is the expected rejection and is ignored. Anything else escaping
    // parseScript ends the run.
    try {
        platform::headless::parseScript(fuzz::text(data, size), "fuzz.txt");
    } catch (const platform::headless::ScriptSyntaxError&) {
    }
    return 0;
}

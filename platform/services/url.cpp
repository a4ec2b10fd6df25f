/*
 * Keeps one process-wide opener, replaced by setUrlOpener() and cleared by the Services
 * process-state reset. navigateToURL() traces every address, then hands it to that opener and
 * reports a failure the opener returns at once.
 */
#include "platform/services/url.h"

#include <iostream>

#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

namespace platform {

namespace {
UrlOpener& opener() {
    static UrlOpener fn;
    return fn;
}
const ProcessStateReset kNoOpener{ResetOrder::Services, [] { opener() = nullptr; }};
}  // namespace

void navigateToURL(const std::string& url, const std::string&) {
    Runtime::current().trace("navigateToURL: " + url);
    std::string reason;
    // With no opener set, the address is only traced.
    if (opener() && !opener()(url, reason)) reportUrlNotOpened(url, reason);
}

void setUrlOpener(UrlOpener fn) { opener() = std::move(fn); }

void reportUrlNotOpened(const std::string& url, const std::string& reason) {
    const std::string line = "url: cannot open " + url + ": " + reason;
    Runtime::current().trace(line);
    std::cerr << "tallimoo: " << line << std::endl;
}

}  // namespace platform

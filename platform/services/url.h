// Opening an address in the browser or the store app. The window build opens it with the
// desktop; the headless build records it in the debug trace ("navigateToURL: <address>").
#pragma once

#include <functional>
#include <string>

namespace platform {

// Opens the address with the opener set, if any. An opener that fails at once is said as
// reportUrlNotOpened() says it.
void navigateToURL(const std::string& url, const std::string& window = "_blank");

// Starts opening an address; returns false with the reason when that fails at once.
using UrlOpener = std::function<bool(const std::string& url, std::string& reason)>;
// Replaces how addresses are opened (the window sets the desktop's opener).
void setUrlOpener(UrlOpener opener);

// Says that an address could not be opened, and why: one line on standard error and in the
// trace ("url: cannot open <address>: <reason>").
void reportUrlNotOpened(const std::string& url, const std::string& reason);

}  // namespace platform

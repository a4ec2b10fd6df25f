// Opening an address in the browser or the store app. The window build opens it with the
// desktop; the headless build records it in the debug trace ("navigateToURL: <address>").
#pragma once

#include <functional>
#include <string>

namespace platform {

void navigateToURL(const std::string& url, const std::string& window = "_blank");
// Replaces how addresses are opened (the window backend sets the desktop opener).
void setUrlOpener(std::function<void(const std::string& url)> opener);

}  // namespace platform

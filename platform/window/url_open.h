// Opening a web address in the user's browser.
#pragma once

#include <string>

namespace platform {

// Asks the system to open the address in the default browser. Returns false when it could not.
bool openUrlInBrowser(const std::string& url);

}  // namespace platform

#include "platform/services/url.h"

#include "platform/core/runtime.h"

namespace platform {

namespace {
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> fn;
    return fn;
}
}  // namespace

void navigateToURL(const std::string& url, const std::string&) {
    Runtime::current().trace("navigateToURL: " + url);
    if (opener()) opener()(url);
}

void setUrlOpener(std::function<void(const std::string&)> fn) { opener() = std::move(fn); }

}  // namespace platform

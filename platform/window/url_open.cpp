#include "platform/window/url_open.h"

#include <SDL.h>

namespace platform {

bool openUrlInBrowser(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    return SDL_OpenURL(url.c_str()) == 0;
#else
    (void)url;
    return false;
#endif
}

}  // namespace platform

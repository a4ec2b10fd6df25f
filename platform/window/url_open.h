// Opening an address with the desktop: the browser, or whatever program the desktop has for
// the address's kind.
#pragma once

#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace platform {

// On Linux the desktop's opener (xdg-open) runs as a process of its own: it may keep running
// as long as the browser does, so whether it failed is known only when it ends, which collect()
// checks without waiting. Elsewhere SDL opens the address.
class DesktopUrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    // Starts opening the address. Returns false with the reason when that fails at once.
    bool open(const std::string& url, std::string& reason);
    // Says each opener that has ended in failure (reportUrlNotOpened) and forgets the ended
    // ones. With `wait`, waits for every opener still running first.
    void collect(bool wait = false);

private:
    struct Running {
        int pid;
        std::string url;
    };
    std::string program_;
    std::vector<Running> running_;
};

// Opens the runtime's addresses with a desktop opener, checked once per frame.
void installDesktopUrlOpener(Runtime& runtime);

}  // namespace platform

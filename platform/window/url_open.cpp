#include "platform/window/url_open.h"

#include <cstring>
#include <memory>

#include "platform/services/url.h"

#if defined(__linux__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#else
#include <SDL.h>
#endif

namespace platform {

#if defined(__linux__)

namespace {

// Why the opener ended as it did; empty when it succeeded.
std::string failureOf(const std::string& program, int status) {
    if (WIFSIGNALED(status)) return program + " was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) return "";
    int code = WEXITSTATUS(status);
    std::string what = program + " exited with status " + std::to_string(code);
    // The opener's own codes for a missing handler and a handler that failed.
    if (code == 3) return "no program to open it was found (" + what + ")";
    if (code == 4) return "the program to open it failed (" + what + ")";
    return what;
}

}  // namespace

bool DesktopUrlOpener::open(const std::string& url, std::string& reason) {
    // The opener and what it starts talk to the terminal on their own; the game says its own
    // line when opening fails.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        reason = "cannot start " + program_ + " (" + std::strerror(error) + ")";
        return false;
    }
    running_.push_back({pid, url});
    return true;
}

void DesktopUrlOpener::collect(bool wait) {
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        pid_t ended = waitpid(it->pid, &status, wait ? 0 : WNOHANG);
        if (ended == 0) {
            ++it;
            continue;
        }
        // Ended, or no longer ours to wait for (then there is nothing to say).
        std::string failure = ended == it->pid ? failureOf(program_, status) : "";
        if (!failure.empty()) reportUrlNotOpened(it->url, failure);
        it = running_.erase(it);
    }
}

#else

bool DesktopUrlOpener::open(const std::string& url, std::string& reason) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    reason = SDL_GetError();
#else
    (void)url;
    reason = "this SDL cannot open addresses";
#endif
    return false;
}

void DesktopUrlOpener::collect(bool) {}

#endif

void installDesktopUrlOpener(Runtime& runtime) {
    auto opener = std::make_shared<DesktopUrlOpener>();
    setUrlOpener([opener](const std::string& url, std::string& reason) { return opener->open(url, reason); });
    runtime.addPoller([opener] { opener->collect(); });
}

}  // namespace platform

/*
 * Replaces getaddrinfo. A name ending in kStalledHostSuffix counts itself, wakes any waiter,
 * blocks until a release moves the generation on, then fails with EAI_AGAIN. Any other name goes
 * to the next getaddrinfo the dynamic linker finds. All of the shared state sits behind one mutex
 * and one condition variable.
 */
#include "tests/stall/stall_resolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

struct Stalls {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;      // lookups that have stalled, in all
    int generation = 0;   // moves on at each release
};

// Never destroyed: at exit, lookups may still be waiting on it.
Stalls& stalls() {
    static Stalls& s = *new Stalls;
    return s;
}

bool stalls(const char* node) {
    if (!node) return false;
    size_t n = std::strlen(node), k = std::strlen(test_support::kStalledHostSuffix);
    // The length is checked first, so node + n - k never points before the string;
    // "promo.stall.test" (16 characters) has its last 11 compared with the suffix.
    return n >= k && std::strcmp(node + n - k, test_support::kStalledHostSuffix) == 0;
}

}  // namespace

namespace test_support {

int stalledLookups() {
    std::lock_guard<std::mutex> lock(stalls().mutex);
    return stalls().entered;
}

bool waitForStalledLookups(int count) {
    auto& s = stalls();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::seconds(10), [&] { return s.entered >= count; });
}

void releaseStalledLookups() {
    auto& s = stalls();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.generation;
    }
    s.changed.notify_all();
}

}  // namespace test_support

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    if (stalls(node)) {
        auto& s = stalls();
        std::unique_lock<std::mutex> lock(s.mutex);
        ++s.entered;
        s.changed.notify_all();
        // Records the generation on entry, so only a release after this lookup stalled wakes it; a
        // spurious wake-up goes back to waiting.
        const int generation = s.generation;
        s.changed.wait(lock, [&] { return s.generation != generation; });
        return EAI_AGAIN;
    }
    using Resolver = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // Looked up once; RTLD_NEXT finds the definition after this one, and if there is none, every
    // other name fails with EAI_SYSTEM.
    static const auto system = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system ? system(node, service, hints, result) : EAI_SYSTEM;
}

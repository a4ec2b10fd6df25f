// A name resolver that stalls, for tests and measurements: getaddrinfo() of a name ending in
// kStalledHostSuffix blocks until releaseStalledLookups() is called (for ever if nobody does);
// every other name goes to the system's resolver. Linked into the stall tests, where it takes
// the place of the system's getaddrinfo, and built as a module to preload into the real program:
// LD_PRELOAD=build/tests/libstall_resolver.so build/tallimoo --config ... (promoHost
// "promo.stall.test").
#pragma once

namespace test_support {

inline constexpr const char* kStalledHostSuffix = ".stall.test";

// Lookups that have stalled so far, in all.
int stalledLookups();
// Waits until `count` lookups in all have stalled; false if that did not happen within 10 s.
bool waitForStalledLookups(int count);
// Lets every stalled lookup fail (as a name server that gave up would).
void releaseStalledLookups();

}  // namespace test_support

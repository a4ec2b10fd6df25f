// Preloaded into the window program to measure its frame gaps: the window drains SDL's events at
// the start of every tick, so the time from one tick's first SDL_PollEvent to the next is one
// frame gap (frame, render, present and the wait for the next tick), and the main thread's CPU
// time over that span is the frame's own work (which other programs on the machine do not
// lengthen). When the program ends, the longest of each after the first frame (which draws
// everything for the first time and belongs to the start-up) and the number of frames go to the
// file named by TALLIMOO_FRAME_GAPS.
//
//   TALLIMOO_FRAME_GAPS=gaps.txt LD_PRELOAD=build/tests/libframe_gaps.so build/tallimoo
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

union SDL_Event;

namespace {

double nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Gaps {
    double tickStart = 0, tickCpuStart = 0;
    bool drained = true;  // the last call found no event: the next call starts a tick
    long ticks = 0;
    double longestMs = 0, longestCpuMs = 0;

    ~Gaps() {
        const char* path = std::getenv("TALLIMOO_FRAME_GAPS");
        if (!path) return;
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "longest frame gap %.1f ms, longest frame work %.1f ms CPU, over %ld frames\n", longestMs,
                         longestCpuMs, ticks);
            std::fclose(f);
        }
    }
};

Gaps gaps;

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static const auto sdlPoll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (gaps.drained) {
        double now = nowMs(CLOCK_MONOTONIC), cpu = nowMs(CLOCK_THREAD_CPUTIME_ID);
        if (gaps.ticks++ > 1) {
            gaps.longestMs = std::max(gaps.longestMs, now - gaps.tickStart);
            gaps.longestCpuMs = std::max(gaps.longestCpuMs, cpu - gaps.tickCpuStart);
        }
        gaps.tickStart = now;
        gaps.tickCpuStart = cpu;
    }
    int got = sdlPoll ? sdlPoll(event) : 0;
    gaps.drained = got == 0;
    return got;
}

// The one clock of the runtime: a virtual clock for tests and the headless mode, the steady clock
// for the window.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the run started.
    virtual int64_t nowMs() const = 0;
};

// A clock that moves only when told to: tests and the headless mode.
class VirtualClock : public Clock {
public:
    int64_t nowMs() const override { return now_; }
    void advance(int64_t ms) { now_ += ms; }
    void set(int64_t ms) { now_ = ms; }

private:
    int64_t now_ = 0;
};

// The real steady clock, counted from its creation.
class SteadyClock : public Clock {
public:
    SteadyClock();
    int64_t nowMs() const override;

private:
    int64_t start_;
};

}  // namespace platform

// What the process keeps outside of any object's life: the current runtime, the services of the
// process, the tween engine's state and the game's static classes. Each file that keeps such
// state registers here, with a constant of its own, how that state goes back to what the
// process starts with; resetProcessState() puts all of it back at once. The tests do so before
// every test, so that they pass in any order and repeated in one process.
#pragma once

namespace platform {

// The order of the resets: the display list first, while the static state of the code that
// its removal still reaches is whole; then that static state; the services last.
enum class ResetOrder { DisplayList, StaticState, Services };

class ProcessStateReset {
public:
    ProcessStateReset(ResetOrder order, void (*reset)());
};

void resetProcessState();

}  // namespace platform

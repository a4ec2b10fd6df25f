// Runs a piece of a test in a forked child process, for what would change the whole test
// process: a file size limit, a signal's disposition. The child's standard error goes to a pipe
// (not to a file, which the child's own limit would cut short).
#pragma once

#include <functional>
#include <string>

namespace test_support {

struct ChildRun {
    int waitStatus = 0;  // as waitpid gives it
    std::string err;     // what the child wrote on standard error
};

// `body`'s result is the child's exit status.
ChildRun runInChild(const std::function<int()>& body);

}  // namespace test_support

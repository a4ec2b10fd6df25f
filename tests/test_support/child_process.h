// Runs a piece of a test in a forked child process, for what would change the whole test
// process: a file size limit, a signal's disposition, the environment, the user. The child's
// standard error goes to a pipe (not to a file, which the child's own limit would cut short).
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ChildRun {
    int waitStatus = 0;  // as waitpid gives it
    std::string err;     // what the child wrote on standard error
};

// `body` runs in the forked child, and its result is the child's exit status. A lock that
// another thread of the test process holds at the fork stays held in the child for ever (the
// sanitizers' allocator has no fork handlers), so this refuses to fork while the process runs any
// other thread: the run then fails with a message, instead of a child that may hang.
ChildRun runInChild(const std::function<int()>& body);

// A program run in a child process that replaces itself with it: nothing of the test process
// (its threads, the locks they held at the fork) carries over. What the child changes about
// itself before the program starts is set here.
struct ProgramInChild {
    std::vector<std::string> args;                                        // after the program's name
    std::vector<std::pair<std::string, std::optional<std::string>>> env;  // set, or unset (nullopt)
    std::filesystem::path workDir;                                        // empty: the test's own
    std::optional<rlim_t> fileSizeLimit;
    bool asOrdinaryUser = false;  // exits with kCannotLeaveSuperuser when it cannot be one
    unsigned alarmSeconds = 0;    // a run that waits is ended by the alarm's signal
};
ChildRun runProgramInChild(const std::string& program, const ProgramInChild& child);

// Permissions do not hold the superuser back: a child that tests them first becomes an ordinary
// user (nobody). Returns false when it cannot; the child then exits with kCannotLeaveSuperuser
// and the test skips.
bool leaveSuperuser();
constexpr int kCannotLeaveSuperuser = 77;

// A folder `name` in `parent` that an ordinary user may enter and read but not write in (and
// `parent` opened to such a user for reading); returns its path.
std::filesystem::path readOnlyFolder(const std::filesystem::path& parent, const std::string& name);

}  // namespace test_support

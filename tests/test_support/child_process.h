// Runs a piece of a test in a forked child process, for what would change the whole test
// process: a file size limit, a signal's disposition. The child's standard error goes to a pipe
// (not to a file, which the child's own limit would cut short).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

struct ChildRun {
    int waitStatus = 0;  // as waitpid gives it
    std::string err;     // what the child wrote on standard error
};

// `body`'s result is the child's exit status.
ChildRun runInChild(const std::function<int()>& body);

// Permissions do not hold the superuser back: a child that tests them first becomes an ordinary
// user (nobody). Returns false when it cannot; the child then exits with kCannotLeaveSuperuser
// and the test skips.
bool leaveSuperuser();
constexpr int kCannotLeaveSuperuser = 77;

// A folder `name` in `parent` that an ordinary user may enter and read but not write in (and
// `parent` opened to such a user for reading); returns its path.
std::filesystem::path readOnlyFolder(const std::filesystem::path& parent, const std::string& name);

}  // namespace test_support

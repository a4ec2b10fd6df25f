#include "tests/test_support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace test_support {

ChildRun runInChild(const std::function<int()>& body) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe failed"};
    std::fflush(nullptr);  // nothing buffered is written twice
    pid_t pid = ::fork();
    if (pid < 0) return {-1, "fork failed"};
    if (pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        int status = body();
        std::fflush(nullptr);
        ::_exit(status);  // no exit handlers of the test process run twice
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) run.err.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(fds[0]);
    while (::waitpid(pid, &run.waitStatus, 0) < 0 && errno == EINTR) {
    }
    return run;
}

bool leaveSuperuser() { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }

std::filesystem::path readOnlyFolder(const std::filesystem::path& parent, const std::string& name) {
    namespace fs = std::filesystem;
    const auto readAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(parent, readAndEnter | fs::perms::owner_write);
    const fs::path folder = parent / name;
    fs::create_directory(folder);
    fs::permissions(folder, readAndEnter);
    return folder;
}

}  // namespace test_support

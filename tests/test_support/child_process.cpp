#include "tests/test_support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace test_support {

namespace {

int threadsOfThisProcess() {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

// Forks; the child sends its standard error into a pipe and runs `inChild`, whose result is its
// exit status. The parent gathers what the child wrote and waits for it to end.
template <typename InChild>
ChildRun forkAndWait(InChild inChild) {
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
        ::_exit(inChild());  // no exit handlers of the test process run twice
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

}  // namespace

ChildRun runInChild(const std::function<int()>& body) {
    if (const int threads = threadsOfThisProcess(); threads != 1)
        return {-1, "not forked: the test process runs " + std::to_string(threads) + " threads"};
    return forkAndWait([&] {
        int status = body();
        std::fflush(nullptr);
        return status;
    });
}

ChildRun runProgramInChild(const std::string& program, const ProgramInChild& child) {
    // Everything the child needs is made before the fork: between the fork and the exec it only
    // makes system calls.
    std::vector<std::string> words{program};
    words.insert(words.end(), child.args.begin(), child.args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : child.env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : child.env)
        if (value) env.push_back(name + "=" + *value);
    // In the sanitizer build the program lists the leak suppressions it used at exit, on the
    // standard error that the tests read as the program's own: the list is left out (a leak is
    // still reported, and fails the run).
    auto lsan = std::find_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("LSAN_OPTIONS=", 0) == 0; });
    if (lsan == env.end()) env.push_back("LSAN_OPTIONS=print_suppressions=0");
    else *lsan += ":print_suppressions=0";
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (auto& s : strings) out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(words), envp = pointers(env);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    if (child.fileSizeLimit) limit.rlim_cur = *child.fileSizeLimit;

    return forkAndWait([&] {
        if (!child.workDir.empty() && ::chdir(child.workDir.c_str()) != 0) return 100;
        if (child.fileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        if (child.asOrdinaryUser && !leaveSuperuser()) return kCannotLeaveSuperuser;
        if (child.alarmSeconds) ::alarm(child.alarmSeconds);
        ::execve(argv[0], argv.data(), envp.data());
        const char said[] = "exec failed\n";
        (void)!::write(STDERR_FILENO, said, sizeof said - 1);
        return 127;
    });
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

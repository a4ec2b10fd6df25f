// The desktop's opener: an address that cannot be opened is said once per attempt, with the
// reason, whether the opener cannot start or ends in failure. Stand-in openers are small shell
// scripts. No display needed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/services/url.h"
#include "platform/window/url_open.h"

namespace platform {
namespace {

#if defined(__linux__)

class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tallimoo-url-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Runtime::reset();
    }

    // An opener that notes its arguments and runs `body`.
    std::string opener(const std::string& body) {
        std::string path = (dir / "opener").string();
        std::ofstream(path) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << (dir / "args").string() << "\n"
                            << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string argsSeen() const {
        std::ifstream in(dir / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> saidLines() const {
        std::vector<std::string> said;
        for (const auto& line : Runtime::current().traceLines())
            if (line.rfind("url: ", 0) == 0) said.push_back(line);
        return said;
    }

    std::filesystem::path dir;
};

TEST_F(DesktopUrlOpenerTest, AFailedOpeningIsSaidWithItsReasonOncePerAttempt) {
    const std::string url = "http://web.test/a page?x=1&y=2";
    struct Case {
        const char* name;
        std::string body;    // the opener's script; empty: no opener at its path
        std::string reason;  // what is said ("OPENER" stands for the opener's path), empty: nothing
    } cases[] = {
        {"opened", "exit 0", ""},
        {"no handler", "exit 3", "no program to open it was found (OPENER exited with status 3)"},
        {"handler failed", "exit 4", "the program to open it failed (OPENER exited with status 4)"},
        {"other status", "exit 9", "OPENER exited with status 9"},
        {"killed", "kill -TERM $$", "OPENER was ended by signal 15"},
        {"missing", "", "cannot start OPENER (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::current().clearTrace();
        std::filesystem::remove(dir / "args");
        std::string program = c.body.empty() ? (dir / "no-opener").string() : opener(c.body);
        DesktopUrlOpener desktop(program);
        setUrlOpener([&](const std::string& address, std::string& reason) { return desktop.open(address, reason); });

        testing::internal::CaptureStderr();
        for (int attempt = 0; attempt < 2; ++attempt) {
            navigateToURL(url);
            desktop.collect(true);
        }
        std::string stderrText = testing::internal::GetCapturedStderr();
        setUrlOpener(nullptr);

        std::vector<std::string> expectedLines;
        if (!c.reason.empty()) {
            std::string reason = c.reason;
            reason.replace(reason.find("OPENER"), 6, program);
            expectedLines.assign(2, "url: cannot open " + url + ": " + reason);
        }
        EXPECT_EQ(saidLines(), expectedLines);
        std::string expectedStderr;
        for (const auto& line : expectedLines) expectedStderr += "tallimoo: " + line + "\n";
        EXPECT_EQ(stderrText, expectedStderr);
        if (!c.body.empty()) {
            EXPECT_EQ(argsSeen(), "1|" + url + "|") << "the address is one argument, whole";
        }
    }
}

TEST_F(DesktopUrlOpenerTest, AnOpenerStillRunningIsNotWaitedForButSaidWhenItFails) {
    // xdg-open may run as long as the browser it started; this one waits for the test's word.
    std::string gate = (dir / "gate").string();
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    DesktopUrlOpener desktop(opener("read word < " + gate + "; exit 3"));
    std::string reason;
    ASSERT_TRUE(desktop.open("http://web.test/", reason));
    desktop.collect();
    EXPECT_TRUE(saidLines().empty());

    std::ofstream(gate) << "go\n";
    testing::internal::CaptureStderr();
    desktop.collect(true);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(saidLines().size(), 1u);
    EXPECT_NE(saidLines()[0].find("cannot open http://web.test/: no program to open it was found"), std::string::npos);
}

#endif

}  // namespace
}  // namespace platform

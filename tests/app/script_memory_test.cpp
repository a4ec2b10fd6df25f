// A script costs about its own text in memory, however many commands, words or names it holds:
// the commands are not kept once checked, a line is split into no more words than a command
// takes, and a path is walked name by name. Weighed on the heap of this test program, whose allocation functions count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/cli/program.h"
#include "platform/core/process_state.h"
#include "tests/test_support/counting_allocator.h"

namespace {

namespace fs = std::filesystem;

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct Weighed {
    int status;
    int64_t heapPeak;  // the most heap in use at once during the run
};

Weighed runScript(const std::string& text) {
    const fs::path dir = fs::temp_directory_path() / ("tallimoo_script_memory_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << text;
    std::ofstream(dir / "config.json") << R"({"promoHost": "127.0.0.1:9"})";  // refused at once
    platform::resetProcessState();
    Weighed w{};
    {
        test_support::HeapPeak peak;
        testing::internal::CaptureStderr();
        w.status = app::runProgram({"--headless", "--script", (dir / "script.txt").string(), "--config",
                                    (dir / "config.json").string(), "--store-dir", (dir / "store").string()});
        testing::internal::GetCapturedStderr();
        w.heapPeak = peak.bytes();
    }
    fs::remove_all(dir);
    return w;
}

TEST(ScriptMemory, AScriptCostsAboutItsOwnText) {
    const Weighed oneLine = runScript("wait 0\n");
    ASSERT_EQ(oneLine.status, 0);
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"300,000 commands", repeated("wait 0\n", 300000), 0},
        {"a line of a million words", "frames" + repeated(" 1", 1000000) + "\n", 2},
        {"a path of a million names", "tap " + repeated("a.", 1000000) + "b\n", 1},
    };
    for (const auto& c : cases) {
        const Weighed w = runScript(c.text);
        EXPECT_EQ(w.status, c.status) << c.what;
        // The text, held while the script runs with room to grow as it was read, and a few copies
        // of one line at a time: 2 to 3 times the text. A command kept for each line of "wait 0"
        // cost 100 times the text, a word split off each " 1" 36 times, a name split off each
        // "a." 25 times.
        EXPECT_LT(w.heapPeak - oneLine.heapPeak, static_cast<int64_t>(8 * c.text.size()))
            << c.what << ": " << (w.heapPeak - oneLine.heapPeak) / 1000 << " kB more for " << c.text.size() / 1000
            << " kB of script";
    }
}

}  // namespace

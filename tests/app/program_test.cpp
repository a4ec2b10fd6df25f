/*
 * Tests app::runProgram, the command-line entry point, end to end inside this process. Each run
 * resets process state, captures stdout and stderr, and records the peak heap through the test
 * support's counting allocator. Input files are written to a temporary folder named after this
 * process's id and removed at the end of each test. Together the tests fix the exit statuses (0
 * success, 1 a failed expectation, 2 bad input), the exact one-line messages for unusable files,
 * settings and options, the usage text after option mistakes, the size bounds on what is read, the
 * memory a script costs, the promoHost check, screenshot write failures, and the escaping and
 * cutting of quoted outside text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/cli/program.h"
#include "platform/core/escape_controls.h"
#include "platform/core/process_state.h"
#include "tests/test_support/bytes_read.h"
#include "tests/test_support/counting_allocator.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own: other checkouts on the machine run the same tests at once.
fs::path tempDir() { return fs::temp_directory_path() / ("tallimoo_program_test_" + std::to_string(::getpid())); }

// The stream is a temporary, so the file is closed and flushed at the end of this statement,
// before the returned path is used.
std::string writeTemp(const std::string& name, const std::string& text) {
    fs::path p = tempDir() / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// What a run of the program gives, from the state the process starts with.
struct ProgramRun {
    int status;
    std::string out, err;
    int64_t heapPeak;  // the most heap in use at once during the run
};
ProgramRun run(const std::vector<std::string>& args) {
    // Each run starts from a reset process state, so earlier runs in the same test binary do not
    // leak into this one.
    platform::resetProcessState();
    // The peak is measured from here, so it covers output capture and the run itself. Tests
    // compare differences between runs rather than absolute values.
    test_support::HeapPeak heap;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ProgramRun r;
    // stderr and stdout are collected only after runProgram returns, so anything it prints ends up
    // in the result.
    r.status = app::runProgram(args);
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
    r.heapPeak = heap.bytes();
    return r;
}

struct ProgramCase {
    const char* what;
    std::vector<std::string> args;
    int status;
};

TEST(Program, ExitStatusForGoodAndBadInput) {
    std::string goodScript = writeTemp("good.txt", "frames 2\nexpect label start\n");
    std::string failingScript = writeTemp("failing.txt", "frames 2\nexpect label game\n");
    std::string badScript = writeTemp("bad.txt", "frames 2\njump 3\n");
    std::string badJson = writeTemp("bad.json", "{\"adId\": ");
    // 1e999 does not fit in a double, so it counts as an error in the settings.
    std::string hugeNumber = writeTemp("huge.json", "{\"screenResolutionX\": 1e999}");
    std::string unknownKey = writeTemp("unknown.json", "{\"colour\": \"red\"}");
    std::string wrongType = writeTemp("wrong.json", "{\"screenResolutionX\": \"wide\"}");
    std::string goodConfig = writeTemp("good.json", "{\"screenResolutionX\": 1024, \"osType\": \"IOS\"}");
    // The folder exists but holds no artwork, so it is rejected when the artwork is loaded, not by
    // a path check.
    std::string emptyAssets = (tempDir() / "no_assets").string();
    fs::create_directories(emptyAssets);

    const ProgramCase cases[] = {
        {"a few frames", {"--headless", "--frames", "3"}, 0},
        {"a script that holds", {"--headless", "--script", goodScript}, 0},
        {"a settings file", {"--headless", "--frames", "1", "--config", goodConfig}, 0},
        {"a failed expectation", {"--headless", "--script", failingScript}, 1},
        {"an unknown script command", {"--headless", "--script", badScript}, 2},
        {"a missing script", {"--headless", "--script", "/nonexistent/script.txt"}, 2},
        {"an unknown option", {"--bogus"}, 2},
        {"a bad frame count", {"--headless", "--frames", "many"}, 2},
        {"an option without its value", {"--headless", "--seed"}, 2},
        {"malformed settings", {"--headless", "--config", badJson}, 2},
        {"a number too large in the settings", {"--headless", "--config", hugeNumber}, 2},
        {"an unknown setting", {"--headless", "--config", unknownKey}, 2},
        {"a setting of the wrong type", {"--headless", "--config", wrongType}, 2},
        {"an artwork folder without artwork", {"--headless", "--assets", emptyAssets}, 2},
        {"a script without headless", {"--script", goodScript}, 2},
    };
    for (const auto& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        // Every non-zero status must come with some message on stderr.
        if (c.status != 0) {
            EXPECT_FALSE(r.err.empty()) << c.what << ": no message";
        }
    }
    fs::remove_all(tempDir());
}

// A file or folder named on the command line that cannot be used is one line naming it, whole,
// with the reason, and exit status 2; the usage text is for mistakes in the options.
TEST(Program, FilesThatCannotBeUsedAreOneLine) {
    fs::path dir = tempDir();
    std::string goodScript = writeTemp("lines.txt", "frames 1\n");
    std::string folder = (dir / "a folder").string();
    fs::create_directories(folder);
    std::string missing = (dir / "missing" / "file.txt").string();
    // A path that continues past a regular file fails with "Not a directory".
    std::string underAFile = goodScript + "/file.txt";
    std::string notAnObject = writeTemp("list.json", "[1, 2]");
    std::string cutShort = writeTemp("cut.json", "{\"adId\": ");
    std::string badLiteral = writeTemp("literal.json", "{\n  \"adId\": \"x\",\n  \"osType\": IOS\n}\n");
    std::string hugeNumber = writeTemp("overflow.json", "{\n  \"screenResolutionX\": 1e999\n}");
    auto nested = [](int levels) { return repeated("{\"a\": ", levels) + "1" + repeated("}", levels); };
    // 1 << 20 opening brackets are exactly 1048576 bytes, the settings size bound. The file is
    // read whole, and then its nesting is rejected.
    std::string deepArrays = writeTemp("arrays.json", std::string(1 << 20, '['));  // a settings file's most
    // 65 levels of objects go one past the limit, while 64 levels are parsed. That file then fails
    // only on its unknown key "a".
    std::string deepObjects = writeTemp("objects.json", nested(65));
    std::string deepestRead = writeTemp("objects64.json", nested(64));
    // 1 MiB of spaces between two braces makes 1048578 bytes, 2 over the bound, so the file is
    // refused before it is parsed.
    std::string overBound = writeTemp("large.json", "{" + std::string(1 << 20, ' ') + "}");
    std::string emptyFolder = (dir / "empty").string();
    fs::create_directories(emptyFolder);
    std::string noManifest = (dir / "not artwork").string();
    // A screens folder with a symbol file but no manifest.json still counts as not artwork: symbol
    // files are only found through the manifest.
    fs::create_directories(noManifest + "/screens");
    writeTemp("not artwork/screens/start.json", "{\"symbols\": []}");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;  // what stderr holds, whole
    };
    // Each expected line is the whole of stderr after the "tallimoo: " prefix. These are file
    // faults, so no usage text follows.
    std::vector<Case> cases = {
        {"a missing script", {"--headless", "--script", missing},
         "cannot read script " + missing + ": No such file or directory"},
        {"a folder as the script", {"--headless", "--script", folder}, "cannot read script " + folder + ": Is a directory"},
        {"a script under a file", {"--headless", "--script", underAFile},
         "cannot read script " + underAFile + ": Not a directory"},
        {"a missing config", {"--headless", "--frames", "1", "--config", missing},
         "cannot read config " + missing + ": No such file or directory"},
        {"a folder as the config", {"--config", folder}, "cannot read config " + folder + ": Is a directory"},
        {"a config that is not settings", {"--headless", "--config", notAnObject},
         "config " + notAnObject + ": the settings must be a JSON object"},
        {"a config cut short", {"--headless", "--config", cutShort},
         "config " + cutShort + ": malformed JSON at line 1, column 10: syntax error while parsing value - unexpected end of "
                                "input; expected '[', '{', or a literal"},
        {"a config with a bare word", {"--config", badLiteral},
         "config " + badLiteral + ": malformed JSON at line 3, column 13: syntax error while parsing value - invalid literal; "
                                  "last read: '\"osType\": I'"},
        {"a config with a number too large", {"--config", hugeNumber},
         "config " + hugeNumber + ": malformed JSON at line 2, column 28: number overflow parsing '1e999'"},
        {"a config nested deeper than 64 levels", {"--config", deepArrays},
         "config " + deepArrays + ": JSON nested deeper than 64 levels"},
        {"objects nested 65 deep", {"--config", deepObjects},
         "config " + deepObjects + ": JSON nested deeper than 64 levels"},
        {"objects nested 64 deep are read", {"--config", deepestRead},
         "config " + deepestRead + ": unknown setting \"a\""},
        {"a config larger than a settings file", {"--config", overBound},
         "cannot read config " + overBound + ": File too large (more than 1048576 bytes)"},
        {"a missing artwork folder", {"--headless", "--frames", "1", "--assets", "/nonexistent"},
         "cannot read assets /nonexistent: No such file or directory"},
        {"a file as the artwork folder", {"--assets", goodScript}, "cannot read assets " + goodScript + ": Not a directory"},
        {"an empty artwork folder", {"--headless", "--frames", "1", "--assets", emptyFolder},
         "artwork error: empty: the folder has no manifest.json, the list of its symbol files"},
        {"symbol files without a manifest are not looked for", {"--headless", "--frames", "1", "--assets", noManifest},
         "artwork error: not artwork: the folder has no manifest.json, the list of its symbol files"},
        {"a file as the store folder", {"--headless", "--frames", "1", "--store-dir", goodScript},
         "cannot use store folder " + goodScript + ": Not a directory"},
        {"a store folder under a file", {"--store-dir", underAFile}, "cannot use store folder " + underAFile + ": Not a directory"},
        {"a device as the store folder", {"--store-dir", "/dev/null"}, "cannot use store folder /dev/null: Not a directory"},
        {"a script that never ends", {"--headless", "--script", "/dev/zero"},
         "cannot read script /dev/zero: File too large (more than 16777216 bytes)"},
        {"a config that never ends", {"--config", "/dev/zero"},
         "cannot read config /dev/zero: File too large (more than 1048576 bytes)"},
    };
    // Permissions do not hold back the superuser.
    std::string locked = writeTemp("locked.txt", "frames 1\n");
    // Mode 0 removes every permission. Since the superuser ignores that, the case is added only
    // for other users.
    chmod(locked.c_str(), 0);
    if (geteuid() != 0)
        cases.push_back({"an unreadable script", {"--headless", "--script", locked},
                         "cannot read script " + locked + ": Permission denied"});

    for (const auto& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, "tallimoo: " + c.line + "\n") << c.what;
        // Nothing may reach stdout when the start fails.
        EXPECT_EQ(r.out, "") << c.what;
    }
    fs::remove_all(tempDir());
}

// A settings file is read no further than a settings file may hold, whatever follows.
TEST(Program, SettingsAreReadNoFurtherThanTheirBound) {
    const uint64_t before = test_support::bytesReadByThisProcess();
    // /dev/zero never ends, so only the reader's own bound stops it.
    ProgramRun r = run({"--headless", "--config", "/dev/zero"});
    const uint64_t read = test_support::bytesReadByThisProcess() - before;
    EXPECT_EQ(r.status, 2);
    // The bound is 1 MiB plus 256 KiB of slack for the program's other reads.
    EXPECT_LT(read, (1u << 20) + (256u << 10)) << "bytes read";
}

// A script costs about its own text in memory, however many commands, words or names it holds:
// the commands are not kept once checked, a line is split into no more words than a command
// takes, and a path is walked name by name. Weighed on the heap of this test program, whose
// allocation functions count.
TEST(Program, AScriptCostsAboutItsOwnText) {
    // The store folder passed below sits in the temporary folder, so these runs never touch the
    // player's own store.
    const std::string config = writeTemp("config.json", R"({"promoHost": "127.0.0.1:9"})");  // refused at once
    auto runScript = [&](const std::string& text) {
        return run({"--headless", "--script", writeTemp("script.txt", text), "--config", config, "--store-dir",
                    (tempDir() / "store").string()});
    };
    // A one-line script is the baseline. The cases are weighed by how much more heap their peak
    // holds than this run's.
    const ProgramRun oneLine = runScript("wait 0\n");
    ASSERT_EQ(oneLine.status, 0) << oneLine.err;
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    // frames takes a single number, so a million words is an error (2). The long path fails as a
    // tap, a failed expectation (1).
    const Case cases[] = {
        {"300,000 commands", repeated("wait 0\n", 300000), 0},
        {"a line of a million words", "frames" + repeated(" 1", 1000000) + "\n", 2},
        {"a path of a million names", "tap " + repeated("a.", 1000000) + "b\n", 1},
    };
    for (const auto& c : cases) {
        const ProgramRun r = runScript(c.text);
        EXPECT_EQ(r.status, c.status) << c.what;
        // The text, held while the script runs, and a few copies of one line at a time: 2 to 3
        // times the text. A command kept for each line of "wait 0" cost 100 times the text, a
        // word split off each " 1" 36 times, a name split off each "a." 25 times.
        EXPECT_LT(r.heapPeak - oneLine.heapPeak, static_cast<int64_t>(8 * c.text.size()))
            << c.what << ": " << (r.heapPeak - oneLine.heapPeak) / 1000 << " kB more for " << c.text.size() / 1000
            << " kB of script";
    }
    fs::remove_all(tempDir());
}

// The server's host goes into every request as it stands: one that no request can reach stops
// the start in one line, as any other fault of the settings does.
TEST(Program, UnusablePromoHostIsRefusedAtStart) {
    struct Case {
        const char* host;
        bool usable;
    };
    // A usable host is a name or bracketed address, optionally followed by a colon and a port from
    // 1 to 65535. Empty ports, ports out of range, non-numeric ports, spaces, paths, user parts
    // and malformed brackets are all refused.
    const Case cases[] = {
        {"127.0.0.1:9", true},
        {"localhost", true},
        {"[::1]:65535", true},
        {"promo.example:1", true},
        {"", false},
        {"promo example", false},
        {" promo.example", false},
        {"promo.example:0", false},
        {"promo.example:65536", false},
        {"promo.example:99999999999", false},
        {"promo.example:", false},
        {"promo.example:http", false},
        {":8080", false},
        {"[::1", false},
        {"[]:80", false},
        {"promo.example/path", false},
        {"user@promo.example", false},
    };
    for (const auto& c : cases) {
        std::string config = writeTemp("host.json", "{\"promoHost\": \"" + std::string(c.host) + "\"}");
        ProgramRun r = run({"--headless", "--frames", "1", "--config", config});
        if (c.usable) {
            EXPECT_EQ(r.status, 0) << c.host << ": " << r.err;
        } else {
            EXPECT_EQ(r.status, 2) << c.host;
            // The quoted host passes through escapeControls, the same escaping the program uses on
            // the values it quotes.
            EXPECT_EQ(r.err, "tallimoo: config " + config +
                                 ": setting \"promoHost\" must be HOST or HOST:PORT with a port from 1 to 65535, not \"" +
                                 platform::escapeControls(c.host) + "\"\n")
                << c.host;
        }
    }
    fs::remove_all(tempDir());
}

// Mistakes in the options: one line that says which, the usage text, exit status 2. An empty
// value is one (a script passing an unset variable must not use the player's own store), and so
// is a screenshot in the window, which takes none.
TEST(Program, MistakesInTheOptionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--store-dir", ""}, "--store-dir needs a value, not an empty one"},
        {{"--headless", "--frames", "1", "--assets", ""}, "--assets needs a value, not an empty one"},
        {{"--headless", "--frames", "1", "--config", ""}, "--config needs a value, not an empty one"},
        {{"--headless", "--script", ""}, "--script needs a value, not an empty one"},
        {{"--headless", "--frames", "1", "--screenshot", ""}, "--screenshot needs a value, not an empty one"},
        {{"--screenshot", "stage.png"}, "--script, --frames and --screenshot need --headless"},
        {{"--headless", "--frames", "100000001"},
         "--frames needs a whole number from 0 to 100000000; \"100000001\" is out of range"},
        {{"--headless", "--frames", "-1"}, "--frames needs a whole number from 0 to 100000000; \"-1\" is out of range"},
        {{"--headless", "--seed", "99999999999999999999"},
         "--seed needs a whole number from 0 to 9223372036854775807; \"99999999999999999999\" is out of range"},
        {{"--headless", "--frames", "3 frames"}, "--frames needs a whole number from 0 to 100000000, not \"3 frames\""},
    };
    for (const auto& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.line;
        // The whole of stderr is the one line and then the usage text, with nothing between them.
        EXPECT_EQ(r.err, "tallimoo: " + c.line + "\n" + app::usageText());
    }
}

// A screenshot that cannot be written says the system's reason, from the option and from a
// script alike.
TEST(Program, ScreenshotThatCannotBeWrittenSaysWhy) {
    struct Case {
        std::string path;
        const char* reason;
    };
    fs::create_directories(tempDir() / "folder");
    std::vector<Case> cases = {
        {(tempDir() / "missing" / "stage.png").string(), "No such file or directory"},
        {(tempDir() / "folder").string(), "Is a directory"},
    };
    // /dev/full is used only where the system has it. Writing to it fails with "No space left on
    // device".
    if (fs::exists("/dev/full")) cases.push_back({"/dev/full", "No space left on device"});
    for (const auto& c : cases) {
        const std::string cannot = "cannot write PNG " + c.path + ": " + c.reason;
        ProgramRun option = run({"--headless", "--frames", "1", "--screenshot", c.path});
        EXPECT_EQ(option.status, 2) << c.path;
        EXPECT_EQ(option.err, "tallimoo: " + cannot + "\n");
        std::string script = writeTemp("shot.txt", "screenshot " + c.path + "\n");
        ProgramRun scripted = run({"--headless", "--script", script});
        EXPECT_EQ(scripted.status, 2) << c.path;
        // In a script the same fault is wrapped in the script's path, line number and command,
        // after which the run stops with status 2.
        EXPECT_EQ(scripted.err, script + ":1: screenshot " + c.path + ": cannot write the screenshot: " + cannot + "\n");
    }
    fs::remove_all(tempDir());
}

// Whatever outside text a message quotes (a settings key or value, an option's value, a script's
// word, a path), the message is one line that cannot drive the terminal: control characters are
// escaped, a NUL among them, and a long message is cut.
TEST(Program, MessagesQuotingOutsideTextAreOneCleanLine) {
    // A 10 MiB path, far longer than any message may quote.
    const std::string tenMegabytePath(10 << 20, 'a');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;  // the first line of stderr, whole; or its start when cut
        bool cut = false;
        int status = 2;
    };
    auto config = [](const std::string& name, const std::string& json) {
        return std::vector<std::string>{"--headless", "--frames", "1", "--config", writeTemp(name, json)};
    };
    auto script = [](const std::string& name, const std::string& text) {
        return std::vector<std::string>{"--headless", "--script", writeTemp(name, text)};
    };
    const std::string dir = tempDir().string();
    const std::vector<Case> cases = {
        {"a settings key with a line break and a terminal command", config("key.json", R"({"a\nb\u001b[2Jc": 1})"),
         "tallimoo: config " + dir + "/key.json: unknown setting \"a\\nb\\x1b[2Jc\""},
        {"a settings key with a NUL", config("nul.json", R"({"a\u0000b": 1})"),
         "tallimoo: config " + dir + "/nul.json: unknown setting \"a\\x00b\""},
        {"a settings key with a C1 control", config("c1.json", R"({"\u009b2J": 1})"),
         "tallimoo: config " + dir + "/c1.json: unknown setting \"\\u009b2J\""},
        {"a settings value", config("host.json", R"({"promoHost": "\u001b[2J"})"),
         "tallimoo: config " + dir +
             "/host.json: setting \"promoHost\" must be HOST or HOST:PORT with a port from 1 to 65535, not \"\\x1b[2J\""},
        {"a settings key of 1 MB", config("long.json", "{\"" + std::string((1 << 20) - 16, 'k') + "\": 1}"),
         "tallimoo: config " + dir + "/long.json: unknown setting \"kkkk", true},
        {"an option's value", {"--headless", "--frames", "\x1b[2J"},
         "tallimoo: --frames needs a whole number from 0 to 100000000, not \"\\x1b[2J\""},
        {"an unknown option", {"--a\nb"}, "tallimoo: unknown option \"--a\\nb\""},
        {"a path", {"--headless", "--script", "/nonexistent/\x1b[2J"},
         "tallimoo: cannot read script /nonexistent/\\x1b[2J: No such file or directory"},
        {"a script's word", script("word.txt", "\x1b[2J\n"), dir + "/word.txt:1: unknown command \"\\x1b[2J\""},
        {"a NUL in a script's line", script("nul.txt", std::string("fra\0mes 1\n", 11)),
         dir + "/nul.txt:1: unknown command \"fra\\x00mes\""},
        {"a script's path to a screenshot", script("shot.txt", "screenshot /nonexistent/\x1b[2J.png\n"),
         dir + "/shot.txt:1: screenshot /nonexistent/\\x1b[2J.png: cannot write the screenshot: cannot write PNG "
               "/nonexistent/\\x1b[2J.png: No such file or directory"},
        {"a script's path of 10 MB", script("path.txt", "expect exists " + tenMegabytePath + "\n"),
         dir + "/path.txt:1: expect exists aaaa", true, 1},
    };
    for (const auto& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        // Only the first line is compared: stderr may go on after it.
        const std::string line = r.err.substr(0, r.err.find('\n'));
        if (c.cut) {
            EXPECT_EQ(line.rfind(c.line, 0), 0u) << c.what << ": " << line.substr(0, 200);
            // A cut line holds at most the prefix, 600 more characters and "...".
            EXPECT_LE(line.size(), std::string("tallimoo: ").size() + 600 + 3) << c.what;
            EXPECT_EQ(line.substr(line.size() - 3), "...") << c.what;
        } else {
            EXPECT_EQ(line, c.line) << c.what;
        }
        // Besides newline, stderr may hold no C0 control, no DEL and no 0xc2 byte. Since C1
        // controls begin with 0xc2 in UTF-8, this also proves the C1 control came out escaped.
        const bool clean = std::none_of(r.err.begin(), r.err.end(), [](char ch) {
            auto b = static_cast<unsigned char>(ch);
            return (b < 0x20 && b != '\n') || b == 0x7f || b == 0xc2;
        });
        EXPECT_TRUE(clean) << c.what;
    }
    fs::remove_all(tempDir());
}

}  // namespace

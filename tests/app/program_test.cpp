#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/cli/program.h"
#include "platform/core/process_state.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own: other checkouts on the machine run the same tests at once.
fs::path tempDir() { return fs::temp_directory_path() / ("tallimoo_program_test_" + std::to_string(::getpid())); }

std::string writeTemp(const std::string& name, const std::string& text) {
    fs::path p = tempDir() / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
}

// What a run of the program gives, from the state the process starts with.
struct ProgramRun {
    int status;
    std::string out, err;
};
ProgramRun run(const std::vector<std::string>& args) {
    platform::resetProcessState();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ProgramRun r;
    r.status = app::runProgram(args);
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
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
    std::string hugeNumber = writeTemp("huge.json", "{\"screenResolutionX\": 1e999}");
    std::string unknownKey = writeTemp("unknown.json", "{\"colour\": \"red\"}");
    std::string wrongType = writeTemp("wrong.json", "{\"screenResolutionX\": \"wide\"}");
    std::string goodConfig = writeTemp("good.json", "{\"screenResolutionX\": 1024, \"osType\": \"IOS\"}");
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
    std::string underAFile = goodScript + "/file.txt";
    std::string notAnObject = writeTemp("list.json", "[1, 2]");
    std::string cutShort = writeTemp("cut.json", "{\"adId\": ");
    std::string badLiteral = writeTemp("literal.json", "{\n  \"adId\": \"x\",\n  \"osType\": IOS\n}\n");
    std::string hugeNumber = writeTemp("overflow.json", "{\n  \"screenResolutionX\": 1e999\n}");
    std::string emptyFolder = (dir / "empty").string();
    fs::create_directories(emptyFolder);
    std::string noManifest = (dir / "not artwork").string();
    fs::create_directories(noManifest + "/screens");
    writeTemp("not artwork/screens/start.json", "{\"symbols\": []}");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;  // what stderr holds, whole
    };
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
        {"a script that never ends", {"--headless", "--script", "/dev/zero"}, "cannot read script /dev/zero: File too large (more than 16777216 bytes)"},
        {"a config that never ends", {"--config", "/dev/zero"}, "cannot read config /dev/zero: File too large (more than 1048576 bytes)"},
    };
    // Permissions do not hold back the superuser.
    std::string locked = writeTemp("locked.txt", "frames 1\n");
    chmod(locked.c_str(), 0);
    if (geteuid() != 0)
        cases.push_back({"an unreadable script", {"--headless", "--script", locked},
                         "cannot read script " + locked + ": Permission denied"});

    for (const auto& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, "tallimoo: " + c.line + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what;
    }
    fs::remove_all(tempDir());
}

}  // namespace

// The program when a part of its surroundings fails: no display, no audio output, a store that
// cannot be written or a disk that fills up, an artwork folder missing a file. Each gives a clear
// message and either a game without that part or a clean exit; none crashes or loses the store.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/cli/program.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "platform/services/local_store.h"
#include "platform/sound/wav.h"
#include "tests/platform/artwork_hostile_cases.h"
#include "tests/test_support/child_process.h"
#include "tests/test_support/http_server.h"
#include "tests/test_support/wav_maker.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables (nullptr: unset) for one test and puts them back afterwards.
class ScopedEnv {
public:
    explicit ScopedEnv(const std::map<std::string, const char*>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value) ::setenv(name.c_str(), value, 1);
            else ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process as well as per test: other checkouts on the machine run the same tests.
        dir = fs::temp_directory_path() /
              ("tallimoo_faults_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the whole program; returns its status and keeps what it wrote on stderr.
    int run(const std::vector<std::string>& args) {
        platform::resetProcessState();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int status = app::runProgram(args);
        err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return status;
    }

    fs::path dir;
    std::string err;
};

// Without a display the window program cannot start: it stops before it opens the audio output
// or starts the game, with one line that says why and the status of a program that cannot start
// (2, as for a file it cannot use), and nothing is written to the store.
TEST_F(Faults, NoDisplayEndsWithOneLineBeforeAnythingElse) {
    ScopedEnv env({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}});
    EXPECT_EQ(run({"--store-dir", (dir / "store").string()}), 2);
    EXPECT_EQ(err, "tallimoo: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    EXPECT_FALSE(fs::exists(dir / "store"));
}

// A display that does not answer, with the session's runtime folder unset: a display library
// prints "error: XDG_RUNTIME_DIR is invalid or not set in the environment." by itself while the
// window opens. That goes to the trace; the terminal shows the game's one line.
TEST_F(Faults, DisplayThatDoesNotAnswerIsOneLine) {
    int number = 4000;  // a display that no X server here serves
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    ScopedEnv env({{"DISPLAY", display.c_str()},
                   {"XDG_RUNTIME_DIR", nullptr},
                   {"WAYLAND_DISPLAY", nullptr},
                   {"SDL_VIDEODRIVER", nullptr}});
    EXPECT_EQ(run({"--store-dir", (dir / "store").string()}), 2);
    EXPECT_EQ(err.rfind("tallimoo: cannot open a display", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const auto& trace = platform::Runtime::current().traceLines();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.find("display: error: XDG_RUNTIME_DIR") == 0; }))
        << "the library's line is not in the trace";
}

// A window with no audio output plays silently and says so. The window uses SDL's display-less
// driver (asked for by name) and finds the quit event waiting at its first frame.
TEST_F(Faults, NoAudioOutputPlaysSilentlyAndSaysSo) {
    ScopedEnv env({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "no-such-driver"}});
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::ofstream(dir / "config.json") << R"({"promoHost": "127.0.0.1:9"})";  // refused at once
    int status = run({"--store-dir", (dir / "store").string(), "--config", (dir / "config.json").string()});
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find("tallimoo: sound: no audio output"), std::string::npos) << err;
}

// Without a sound card the system's sound library prints lines of its own ("ALSA lib ...");
// the terminal shows only the game's one line. ALSA with a configuration that has no default
// output stands for a machine without a sound card, whatever this machine has.
TEST_F(Faults, NoSoundCardShowsOnlyTheGamesOwnLine) {
    std::ofstream(dir / "alsa.conf") << "# no devices\n";
    ScopedEnv env({{"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "alsa"},
                   {"ALSA_CONFIG_PATH", (dir / "alsa.conf").c_str()}});
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::ofstream(dir / "config.json") << R"({"promoHost": "127.0.0.1:9"})";
    int status = run({"--store-dir", (dir / "store").string(), "--config", (dir / "config.json").string()});
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(status, 0) << err;
    if (err.find("ALSA:") == std::string::npos) GTEST_SKIP() << "SDL here cannot use ALSA: " << err;
    const std::string said = "tallimoo: sound: no audio output (";
    EXPECT_EQ(err.rfind(said, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

// The store is written when the promotion server's reply brings new settings. A folder that
// cannot be made leaves the game running and says why it cannot: here its parent may not be
// written to. Run as another user than the superuser, whom permissions do not hold back.
TEST_F(Faults, UnwritableStoreFolderIsSaidAndTheGameRunsOn) {
    test_support::HttpServer server;
    server.serve("/gamead/adnew0113.asp?OsType=IOS&code=615274093", "Kitty|101|kitty#5#12#noad");
    std::ofstream(dir / "config.json") << R"({"promoHost": ")" + server.host() + R"("})";
    std::ofstream(dir / "script.txt") << "until exists gametxt0 500\nframes 5\ntap play_mc\nexpect label game\n";
    const fs::path store = test_support::readOnlyFolder(dir, "locked") / "store";

    test_support::ProgramInChild program;
    program.args = {"--headless", "--config", (dir / "config.json").string(), "--script", (dir / "script.txt").string(),
                    "--store-dir", store.string()};
    program.asOrdinaryUser = true;
    auto child = test_support::runProgramInChild(TALLIMOO_PROGRAM, program);
    ASSERT_TRUE(WIFEXITED(child.waitStatus)) << "ended by signal " << WTERMSIG(child.waitStatus);
    if (WEXITSTATUS(child.waitStatus) == test_support::kCannotLeaveSuperuser) GTEST_SKIP() << "cannot leave the superuser here";
    EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
    EXPECT_EQ(child.err, "tallimoo: local store " + (store / "Pemberlo.json").string() +
                             " not written: create the folder: Permission denied (an earlier file is left as it was)\n");
}

// Where the store goes when no --store-dir is given: under XDG_DATA_HOME, else under HOME, each
// passed over when it is relative (it would name a different folder from each folder the game
// is started in). With no home to keep the store in, the game takes the server's settings for
// this run, says in one line that they are not kept, and writes nothing into the folder it was
// started from.
TEST_F(Faults, TheStoreGoesUnderAnAbsoluteHomeOrLastsForTheRun) {
    test_support::HttpServer server;
    server.serve("/gamead/adnew0113.asp?OsType=IOS&code=615274093", "Kitty|101|kitty#5#12#noad");
    std::ofstream(dir / "config.json") << R"({"promoHost": ")" + server.host() + R"("})";
    std::ofstream(dir / "script.txt") << "until exists gametxt0 500\nexpect trace 12====\n";
    const fs::path home = dir / "home", xdg = dir / "data";
    const std::string forTheRun =
        "tallimoo: local store Pemberlo: neither XDG_DATA_HOME nor HOME is set to an absolute path; the settings are kept for "
        "this run only\n";
    struct Case {
        const char* name;
        const char* xdgDataHome;  // nullptr: unset
        const char* home;
        fs::path store;  // where the store is written, "" when nowhere
        std::string said;
    };
    const Case cases[] = {
        {"neither set", nullptr, nullptr, "", forTheRun},
        {"both empty", "", "", "", forTheRun},
        {"an absolute XDG_DATA_HOME", xdg.c_str(), home.c_str(), xdg / "tallimoo", ""},
        {"a relative XDG_DATA_HOME", "rel/data", home.c_str(), home / ".local/share/tallimoo", ""},
        {"a relative HOME", nullptr, "rel/home", "", forTheRun},
        {"both relative", "rel/data", "rel/home", "", forTheRun},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::remove_all(xdg);
        fs::remove_all(dir / "started-here");
        fs::create_directory(dir / "started-here");
        test_support::ProgramInChild program;
        program.args = {"--headless", "--config", (dir / "config.json").string(), "--script", (dir / "script.txt").string()};
        for (auto [variable, value] : {std::pair{"XDG_DATA_HOME", c.xdgDataHome}, std::pair{"HOME", c.home}})
            program.env.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        program.workDir = dir / "started-here";
        auto child = test_support::runProgramInChild(TALLIMOO_PROGRAM, program);
        ASSERT_TRUE(WIFEXITED(child.waitStatus)) << "ended by signal " << WTERMSIG(child.waitStatus);
        EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
        EXPECT_EQ(child.err, c.said);
        EXPECT_TRUE(fs::is_empty(dir / "started-here"));
        if (!c.store.empty()) {
            EXPECT_NE(readFile(c.store / "Pemberlo.json").find(R"("Ad_y":12)"), std::string::npos);
        }
        EXPECT_EQ(fs::exists(home) || fs::exists(xdg), !c.store.empty());
    }
}

// The store is written compact, so that a store the game has read is written back within what
// the next start reads, even when it holds many keys the game does not use (here 83,331 of
// them, 999,998 bytes). One that would pass that bound all the same is not written: the old file
// stays and one line says so.
TEST_F(Faults, TheStoreIsNeverWrittenPastWhatTheNextStartReads) {
    test_support::HttpServer server;
    server.serve("/gamead/adnew0113.asp?OsType=IOS&code=615274093", "Kitty|101|kitty#5#12#noad");
    std::ofstream(dir / "config.json") << R"({"promoHost": ")" + server.host() + R"("})";
    std::ofstream(dir / "offline.json") << R"({"promoHost": "127.0.0.1:9"})";  // refused at once
    std::ofstream(dir / "reply.txt") << "until exists gametxt0 500\nexpect trace 12====\n";
    std::ofstream(dir / "start.txt") << "frames 1\n";
    const fs::path store = dir / "store", file = store / "Pemberlo.json";
    auto runWith = [&](const char* config, const char* script) {
        return run({"--headless", "--trace", "--config", (dir / config).string(), "--script", (dir / script).string(),
                    "--store-dir", store.string()});
    };

    std::string manyKeys = R"({"Ad_ID":"noad","Ad_y":5)";
    for (int i = 0; i < 83331; ++i) manyKeys += ",\"k" + std::to_string(100000 + i) + "\":1";
    manyKeys += "}\n";
    ASSERT_EQ(manyKeys.size(), 999998u);
    fs::create_directories(store);
    std::ofstream(file, std::ios::binary) << manyKeys;
    EXPECT_EQ(runWith("config.json", "reply.txt"), 0) << err;
    EXPECT_EQ(fs::file_size(file), manyKeys.size() + 1) << "Ad_y 12 in place of 5";
    EXPECT_EQ(runWith("offline.json", "start.txt"), 0) << err;
    EXPECT_NE(err.find("12===="), std::string::npos) << "the next start reads the settings written\n" << err;

    // One key the game does not use, long enough to leave no room for the two settings.
    const std::string full = R"({")" + std::string(platform::LocalStore::kMaxFileBytes - 7, 'k') + R"(":1})" + "\n";
    ASSERT_EQ(full.size(), platform::LocalStore::kMaxFileBytes);
    std::ofstream(file, std::ios::binary) << full;
    EXPECT_EQ(runWith("config.json", "reply.txt"), 0) << err;
    const std::string said = "tallimoo: local store " + file.string() + " not written: " +
                             std::to_string(full.size() + std::string(R"("Ad_ID":"noad","Ad_y":12,)").size()) +
                             " bytes, more than the 1048576 a start reads (an earlier file is left as it was)\n";
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(readFile(file), full);
}

// Whatever stands at the store's name, the game starts: a FIFO that no one writes to is not
// waited on, a huge file is not read, and the stored settings are those of a first launch. In a child process that an alarm ends, so that a start that waits fails the
// test instead of hanging it.
TEST_F(Faults, AStoreThatIsNotASmallRegularFileDoesNotHoldUpTheStart) {
    const fs::path store = dir / "store", file = store / "Pemberlo.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* fault;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
        {"a sparse file of 4 GiB", [&] {
             std::ofstream(file) << R"({"Ad_y": 40})";
             fs::resize_file(file, 4ull << 30);
         },
         "4294967296 bytes, more than 1048576"},
    };
    std::ofstream(dir / "script.txt") << "frames 3\nexpect trace 0====\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(store);
        fs::create_directories(store);
        c.make();
        test_support::ProgramInChild program;
        program.args = {"--headless", "--trace", "--script", (dir / "script.txt").string(), "--store-dir", store.string()};
        program.alarmSeconds = 20;
        auto child = test_support::runProgramInChild(TALLIMOO_PROGRAM, program);
        ASSERT_TRUE(WIFEXITED(child.waitStatus)) << "ended by signal " << WTERMSIG(child.waitStatus);
        EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
        EXPECT_NE(child.err.find("local store " + file.string() + " ignored: " + c.fault + "\n"), std::string::npos) << child.err;
    }
}

// A full disk: the write fails part way (here at the file size limit, which needs no root, in a
// child process). The limit's signal does not end the game: the failure is said, the store file
// keeps what it held, no temporary file is left and the round goes on.
TEST_F(Faults, FullDiskKeepsTheStoreFile) {
    test_support::HttpServer server;
    server.serve("/gamead/adnew0113.asp?OsType=IOS&code=615274093", "Kitty|101|kitty#5#12#noad");
    std::ofstream(dir / "config.json") << R"({"promoHost": ")" + server.host() + R"("})";
    std::ofstream(dir / "script.txt") << "until exists gametxt0 500\nframes 5\ntap play_mc\nexpect label game\n";
    const fs::path store = dir / "store";
    fs::create_directories(store);
    const std::string old = R"({"Ad_y": 10})";
    std::ofstream(store / "Pemberlo.json") << old;

    test_support::ProgramInChild program;
    program.args = {"--headless", "--config", (dir / "config.json").string(), "--script", (dir / "script.txt").string(),
                    "--store-dir", store.string()};
    program.fileSizeLimit = old.size();  // the new settings need more
    auto child = test_support::runProgramInChild(TALLIMOO_PROGRAM, program);

    ASSERT_TRUE(WIFEXITED(child.waitStatus)) << "ended by signal " << WTERMSIG(child.waitStatus);
    EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
    EXPECT_NE(child.err.find("tallimoo: local store " + (store / "Pemberlo.json").string() +
                             " not written: write: File too large"),
              std::string::npos)
        << child.err;
    EXPECT_EQ(readFile(store / "Pemberlo.json"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 1);  // no temporary left
}

// An artwork folder missing a file: the program names it and stops, or runs when the file is
// one it can do without.
TEST_F(Faults, ArtworkFolderMissingAFile) {
    struct Case {
        const char* removed;
        int status;
        const char* said;  // part of the message on stderr
    };
    const Case cases[] = {
        {"main.json", 2, "main.json: missing file"},
        {"tasks/task3.json", 2, "tasks/task3.json: missing file"},
        {"sounds/knock.wav", 2, "missing sound \"knock\""},
        {"manifest.json", 2, "assets: the folder has no manifest.json"},  // its symbol files are not looked for
    };
    for (const auto& c : cases) {
        fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::copy(TALLIMOO_ASSETS_DIR, assets, fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(assets / c.removed)) << c.removed;
        int status = run({"--headless", "--frames", "3", "--assets", assets.string(), "--store-dir",
                          (dir / "store").string()});
        EXPECT_EQ(status, c.status) << c.removed << "\n" << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.removed << "\n" << err;
    }
}

// A sound the artwork plays but the sound folder leaves out: the game runs without it and says
// why in one line. The files tried count towards the folder's 1,000 sounds, refused ones too, and
// a folder past that says so at start; all its sounds together last ten minutes at most.
TEST_F(Faults, ASoundLeftOutOfTheFolderIsSaidWithItsCause) {
    const fs::path assets = dir / "assets", sounds = assets / "sounds";
    const std::string tooMany = "the folder holds more than 1000 sounds";
    struct Case {
        const char* name;
        std::function<void()> make;  // adds to the shipped sounds
        std::string said;
    };
    const Case cases[] = {
        {"1000 refused files before the game's own",
         [&] {
             for (int i = 0; i < 1000; ++i) std::ofstream(sounds / ("a" + std::to_string(1000 + i) + ".wav")) << "not a sound";
         },
         "tallimoo: sound: the folder " + sounds.string() + " holds more than 1000 sounds: the files from knock.wav on were not read\n"
         "tallimoo: sound: no sound \"music\" to play (sounds/music.wav was not read: " + tooMany + ")\n"},
        {"a sound of ten minutes before the game's own",
         [&] { test_support::wav::writeSparseWav(sounds / "a_long.wav", platform::kMaxSamples); },
         "tallimoo: sound: no sound \"music\" to play (sounds/music.wav was skipped: all the sounds together would be longer than " +
             std::to_string(platform::kMaxSamples) + " samples)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(assets);
        fs::copy(TALLIMOO_ASSETS_DIR, assets, fs::copy_options::recursive);
        c.make();
        EXPECT_EQ(run({"--headless", "--frames", "3", "--assets", assets.string(), "--store-dir", (dir / "store").string()}), 0);
        EXPECT_EQ(err, c.said);
    }
}

// Broken and hostile artwork (the loader's table): the program stops with status 2 and one line
// naming the file, the symbol and the fault, before any screen is built.
TEST_F(Faults, HostileArtworkEndsWithOneLine) {
    for (const auto& c : artwork_test::hostileArtwork()) {
        SCOPED_TRACE(c.name);
        artwork_test::ScratchAssets assets;
        c.make(assets);
        int status = run({"--headless", "--frames", "3", "--assets", assets.dir(), "--store-dir", (dir / "store").string()});
        EXPECT_EQ(status, 2);
        EXPECT_EQ(err.rfind("tallimoo: artwork error: " + artwork_test::namedIn(c), 0), 0u) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(dir / "store"));
    }
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/runtime.h"
#include "platform/services/local_store.h"
#include "tests/test_support/bytes_read.h"
#include "tests/test_support/child_process.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, with helpers to write and read the store file.
class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process as well as per test: other checkouts on the machine run the same tests.
        dir = fs::temp_directory_path() /
              ("tallimoo_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / "Pemberlo.json"; }
    void writeFile(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string readFile() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t traces() const { return Runtime::current().traceLines().size(); }

    fs::path dir;
};

TEST_F(LocalStoreTest, MissingFileIsAnEmptyStoreWithoutTrace) {
    auto store = LocalStore::open("Pemberlo", dir.string());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(traces(), 0u);
    EXPECT_EQ(store->path(), file().string());
}

TEST_F(LocalStoreTest, NumbersTextsAndNullStayApartAcrossAFlush) {
    auto store = LocalStore::open("Pemberlo", dir.string());
    EXPECT_TRUE(store->set("Ad_y", Value(40)));
    EXPECT_TRUE(store->set("Ad_ID", Value(nullptr)));
    EXPECT_TRUE(store->set("text", Value("40")));
    EXPECT_TRUE(store->set("half", Value(0.5)));
    EXPECT_FALSE(store->set("flag", Value(true)));
    EXPECT_TRUE(store->flush());

    auto again = LocalStore::open("Pemberlo", dir.string());
    EXPECT_TRUE(again->get("Ad_y").strictEquals(Value(40)));
    EXPECT_TRUE(again->get("Ad_ID").isNull());
    EXPECT_TRUE(again->get("text").strictEquals(Value("40")));
    EXPECT_TRUE(again->get("half").strictEquals(Value(0.5)));
    EXPECT_TRUE(again->get("flag").isUndefined());
    EXPECT_TRUE(again->get("never").isUndefined());
    EXPECT_EQ(nlohmann::json::parse(readFile()), nlohmann::json::parse(R"({"Ad_y":40,"Ad_ID":null,"text":"40","half":0.5})"));
}

TEST_F(LocalStoreTest, UnreadableFilesAreIgnoredWithOneTrace) {
    const std::string good = R"({"Ad_y": 40, "Ad_ID": "noad"})";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "\x01\x02 not json at all \xff"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"array", "[40, \"noad\"]"},
        {"bare number", "40"},
        {"too large", "{\"k\": \"" + std::string(LocalStore::kMaxFileBytes, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::reset();
        writeFile(c.bytes);
        auto store = LocalStore::open("Pemberlo", dir.string());
        EXPECT_TRUE(store->entries().empty());
        EXPECT_EQ(traces(), 1u);
    }
}

TEST_F(LocalStoreTest, EntriesOfAnotherKindOrAbsurdSizeAreDroppedOneByOne) {
    writeFile(R"({"Ad_y": 40, "obj": {"a": 1}, "list": [1], "flag": true, "Ad_ID": "x", "big": ")" +
              std::string(LocalStore::kMaxTextBytes + 1, 'x') + R"("})");
    auto store = LocalStore::open("Pemberlo", dir.string());
    std::vector<std::string> keys;
    for (const auto& [k, v] : store->entries()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ad_ID", "Ad_y"}));
    EXPECT_EQ(traces(), 0u);
}

TEST_F(LocalStoreTest, FlushReplacesTheFileWithACompleteObjectAndLeavesNoTemporary) {
    writeFile(R"({"Ad_y": 10})");
    auto store = LocalStore::open("Pemberlo", dir.string());
    store->set("Ad_y", Value(-20));
    store->set("Ad_ID", Value("ca-app-pub-1/2"));
    ASSERT_TRUE(store->flush());
    auto doc = nlohmann::json::parse(readFile());
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"Ad_y": -20, "Ad_ID": "ca-app-pub-1/2"})"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(LocalStoreTest, FlushCreatesAMissingFolder) {
    auto store = LocalStore::open("Pemberlo", (dir / "a" / "b").string());
    store->set("Ad_y", Value(1));
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "Pemberlo.json"));
}

// The write fails part way, here at the file size limit (in a child process, which ignores the
// limit's signal as the program does): the old file stays as it was, the failure is reported and
// no temporary file is left. Once there is room again the same settings are written.
TEST_F(LocalStoreTest, FailedWriteKeepsTheOldFileAndIsReported) {
    const std::string old = R"({"Ad_y": 10, "Ad_ID": "noad"})";
    writeFile(old);
    auto store = LocalStore::open("Pemberlo", dir.string());
    store->set("Ad_y", Value(99));
    store->set("Ad_ID", Value(std::string(1000, 'x')));

    auto child = test_support::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 512;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 100;
        return (!store->flush() && traces() == 1u) ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(child.waitStatus));
    EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
    EXPECT_NE(child.err.find("not written: write: File too large"), std::string::npos) << child.err;
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ASSERT_TRUE(store->flush());
    EXPECT_EQ(nlohmann::json::parse(readFile())["Ad_y"], 99);
}

// Others may write to the store's folder. What they plant there is never followed, never blocks
// a later write (unless it takes the store's own name as a folder), and the file outside the
// folder that a link points to keeps what it held.
TEST_F(LocalStoreTest, PlantedEntriesAreNotFollowedAndDoNotBlockTheWrite) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& outside)> plant;
        bool writes;
    };
    const Case cases[] = {
        {"link at the former temporary name",
         [](const fs::path& d, const fs::path& outside) { fs::create_symlink(outside, d / ".Pemberlo.json.tmp"); }, true},
        {"folder at the former temporary name",
         [](const fs::path& d, const fs::path&) { fs::create_directory(d / ".Pemberlo.json.tmp"); }, true},
        {"stale temporary files",
         [](const fs::path& d, const fs::path&) {
             std::ofstream(d / ".Pemberlo.json.tmp") << "{\"Ad_y\": 1";
             std::ofstream(d / ".Pemberlo.json.a1B2c3") << "{\"Ad_y\": 2";
         },
         true},
        {"link at the store's own name",
         [](const fs::path& d, const fs::path& outside) {
             fs::remove(d / "Pemberlo.json");
             fs::create_symlink(outside, d / "Pemberlo.json");
         },
         true},
        {"folder at the store's own name",
         [](const fs::path& d, const fs::path&) {
             fs::remove(d / "Pemberlo.json");
             fs::create_directory(d / "Pemberlo.json");
         },
         false},
    };
    const fs::path folder = dir / "store", outside = dir / "outside.txt";
    const std::string precious = "the user's own file\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::reset();
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "Pemberlo.json") << R"({"Ad_y": 10})";
        std::ofstream(outside) << precious;
        c.plant(folder, outside);
        std::set<std::string> planted;
        for (const auto& e : fs::directory_iterator(folder)) planted.insert(e.path().filename().string());

        auto store = LocalStore::open("Pemberlo", folder.string());
        store->set("Ad_y", Value(-20));
        Runtime::reset();
        EXPECT_EQ(store->flush(), c.writes);

        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), precious);
        std::set<std::string> now;
        for (const auto& e : fs::directory_iterator(folder)) now.insert(e.path().filename().string());
        planted.insert("Pemberlo.json");
        EXPECT_EQ(now, planted);  // nothing left behind, nothing planted removed
        if (c.writes) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "Pemberlo.json")));
            std::ifstream written(folder / "Pemberlo.json");
            EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(R"({"Ad_y": -20})"));
        } else {
            EXPECT_EQ(traces(), 1u);
        }
    }
}

// What stands at the store's name may be anything, and may be swapped for something else while
// the game starts: it is opened once without waiting, checked on the open file, and read only as
// a regular file within the bound. Run in a child process that an alarm ends, so that a read that
// waits fails the test instead of hanging it.
TEST_F(LocalStoreTest, StoreThatIsNotASmallRegularFileIsIgnoredUnread) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* fault;  // what the trace line says
    };
    const Case cases[] = {
        {"a FIFO that no one writes", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "a FIFO, not a regular file"},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "a device, not a regular file"},
        {"a sparse file of 1 GiB", [](const fs::path& f) {
             std::ofstream(f) << "{";
             fs::resize_file(f, 1ull << 30);
         },
         "1073741824 bytes, more than 1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        c.make(file());
        auto child = test_support::runInChild([&] {
            ::alarm(20);
            Runtime::reset();
            const uint64_t readBefore = test_support::bytesReadByThisProcess();
            auto store = LocalStore::open("Pemberlo", dir.string());
            const uint64_t read = test_support::bytesReadByThisProcess() - readBefore;
            const auto& lines = Runtime::current().traceLines();
            std::cerr << lines.size() << " trace lines, " << read << " bytes read\n";
            for (const auto& l : lines) std::cerr << l << "\n";
            bool said = lines.size() == 1 && lines[0] == "local store " + file().string() + " ignored: " + c.fault;
            return (store->entries().empty() && said && read <= LocalStore::kMaxFileBytes) ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(child.waitStatus)) << "ended by signal " << WTERMSIG(child.waitStatus) << "\n" << child.err;
        EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
    }
}

// A folder that cannot be made is said with the reason it cannot, not with what that leaves for
// the next step. The permission case runs in a child process that is not the superuser, whom
// permissions do not hold back.
TEST_F(LocalStoreTest, AFolderThatCannotBeMadeIsSaidWithItsCause) {
    std::ofstream(dir / "blocked") << "x";
    const fs::path locked = test_support::readOnlyFolder(dir, "locked");
    struct Case {
        fs::path folder;
        const char* cause;
        bool notSuperuser;
    } cases[] = {
        {dir / "blocked" / "store", "create the folder: Not a directory", false},
        {locked / "store", "create the folder: Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        auto child = test_support::runInChild([&] {
            if (c.notSuperuser && !test_support::leaveSuperuser()) return test_support::kCannotLeaveSuperuser;
            Runtime::reset();
            auto store = LocalStore::open("Pemberlo", c.folder.string());
            store->set("Ad_y", Value(1));
            return (!store->flush() && traces() == 1u) ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(child.waitStatus));
        if (WEXITSTATUS(child.waitStatus) == test_support::kCannotLeaveSuperuser) GTEST_SKIP() << "cannot leave the superuser here";
        EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
        EXPECT_EQ(child.err, "tallimoo: local store " + (c.folder / "Pemberlo.json").string() + " not written: " + c.cause +
                                 " (an earlier file is left as it was)\n");
    }
}

TEST_F(LocalStoreTest, DefaultFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(LocalStore::defaultFolder(), (dir / "tallimoo").string());
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(LocalStore::defaultFolder(), (fs::path(home) / ".local" / "share" / "tallimoo").string());
    }
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

// With no home to keep it in, the store lives for the run: it holds what is set, writes nothing
// anywhere (not into the folder the game was started from) and says so once. In a child process,
// which may change its environment and folder freely.
TEST_F(LocalStoreTest, WithoutAHomeTheSettingsAreKeptForTheRunOnly) {
    for (const char* empty : {"unset", ""}) {
        SCOPED_TRACE(empty);
        auto child = test_support::runInChild([&] {
            for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
                if (std::string(empty) == "unset") ::unsetenv(name);
                else ::setenv(name, empty, 1);
            }
            if (::chdir(dir.c_str()) != 0) return 100;
            Runtime::reset();
            auto store = LocalStore::open("Pemberlo");
            store->set("Ad_y", Value(30));
            bool kept = store->get("Ad_y").strictEquals(Value(30));
            return (!store->persistent() && !store->flush() && kept && traces() == 1u) ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(child.waitStatus));
        EXPECT_EQ(WEXITSTATUS(child.waitStatus), 0) << child.err;
        EXPECT_EQ(child.err,
                  "tallimoo: local store Pemberlo: neither XDG_DATA_HOME nor HOME is set to an absolute path; the settings are kept "
                  "for this run only\n");
        EXPECT_TRUE(fs::is_empty(dir));
    }
}

}  // namespace
}  // namespace platform

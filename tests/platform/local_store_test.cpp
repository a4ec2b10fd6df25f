#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/runtime.h"
#include "platform/services/local_store.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, with helpers to write and read the store file.
class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset();
        dir = fs::temp_directory_path() /
              ("tallimoo_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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

TEST_F(LocalStoreTest, FailedWriteKeepsTheOldFileAndIsReported) {
    const std::string old = R"({"Ad_y": 10, "Ad_ID": "noad"})";
    writeFile(old);
    auto store = LocalStore::open("Pemberlo", dir.string());
    store->set("Ad_y", Value(99));
    // The temporary file cannot be made: a folder sits where it would go.
    fs::create_directory(dir / ".Pemberlo.json.tmp");
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(traces(), 1u);
}

TEST_F(LocalStoreTest, UnwritableFolderDoesNotCrash) {
    // The folder's place is taken by a file: nothing can be written under it.
    std::ofstream(dir / "blocked") << "x";
    auto store = LocalStore::open("Pemberlo", (dir / "blocked" / "store").string());
    EXPECT_TRUE(store->entries().empty());
    store->set("Ad_y", Value(1));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(traces(), 1u);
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

}  // namespace
}  // namespace platform

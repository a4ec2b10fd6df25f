/*
 * Checks how start-up reads the ad offset "Ad_y" and identifier "Ad_ID" from a JSON store file in
 * a fresh folder for each test. Each case runs the start-up steps through load(). It then checks
 * the gameconfig globals and the last trace line, which has the form "<offset>====<identifier>".
 * By the tables, the identifier is applied only when the offset is a whole number that fits 32
 * bits and the identifier is a string. Otherwise the built-in identifier stays. The last test
 * shows that values written to the store during a run are read only at the next start-up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/runtime.h"

namespace {

namespace fs = std::filesystem;

// Read once, at static initialisation; it is the expected identifier whenever the stored one is
// missing or rejected.
const std::string kBuiltInId = app::Settings::builtIn().adId;

// A store folder per test; load() writes the store file (or none) and runs the start-up steps.
class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep folders apart across parallel test processes and
        // across tests in one binary.
        dir = fs::temp_directory_path() / ("tallimoo_config_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that crashed with the same process id and test
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void load(const std::string* fileText) {
        // Resetting the runtime empties the trace, so lastTrace only sees this case, and
        // applySettings restores the built-in values before the store is read.
        platform::Runtime::reset();
        gameconfig::applySettings();
        // Removed first so that a null fileText really means no file, even after an earlier case
        // in the same test wrote one.
        fs::remove(dir / "Pemberlo.json");
        // Binary mode writes the bytes unchanged, so cases with raw bytes such as the garbage case
        // reach the parser as given.
        if (fileText) std::ofstream(dir / "Pemberlo.json", std::ios::binary) << *fileText;
        gameconfig::openStore(dir.string());
        gameconfig::ConfigUpdate();
    }
    std::string lastTrace() const {
        const auto& lines = platform::Runtime::current().traceLines();
        // Returns an empty string when nothing was traced, so the comparison fails instead of
        // reading past an empty vector.
        return lines.empty() ? "" : lines.back();
    }

    fs::path dir;
};

TEST_F(GameConfigTest, StoredStatesTable) {
    struct Case {
        const char* name;
        const char* file;  // null: no store file (first launch)
        int32_t adY;
        std::string adId;
    } cases[] = {
        {"first launch", nullptr, 0, kBuiltInId},
        {"empty store", "{}", 0, kBuiltInId},
        {"offset 40, noad", R"({"Ad_y": 40, "Ad_ID": "noad"})", 40, kBuiltInId},
        {"offset 0, an identifier", R"({"Ad_y": 0, "Ad_ID": "ca-app-pub-1/99"})", 0, "ca-app-pub-1/99"},
        {"offset -20", R"({"Ad_y": -20, "Ad_ID": "noad"})", -20, kBuiltInId},
        // Deliberate: a stored identifier with no value keeps the built-in one, so the ads
        // service is never initialised without an identifier.
        {"null identifier", R"({"Ad_y": 40, "Ad_ID": null})", 40, kBuiltInId},
        {"identifier without offset is not applied", R"({"Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
        {"null offset", R"({"Ad_y": null, "Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // text must outlive the load call; a null file becomes a null pointer, so no store file is
        // written.
        std::string text = c.file ? c.file : "";
        load(c.file ? &text : nullptr);
        EXPECT_EQ(gameconfig::Ad_y, c.adY);
        EXPECT_EQ(gameconfig::Ad_ID, c.adId);
        // For example, offset 40 with a rejected identifier expects "40====" followed by
        // kBuiltInId.
        EXPECT_EQ(lastTrace(), std::to_string(c.adY) + "====" + c.adId);
    }
}

// A rejected offset also drops a good identifier, but a rejected identifier keeps a good offset.
// 4294967336 is 2^32 + 40, so a wrapping conversion would give 40, which the expected 0 rules out.
TEST_F(GameConfigTest, BadStoreFilesNeverCrashAndKeepOnlyGoodKeys) {
    const std::string good = R"({"Ad_y": 40, "Ad_ID": "ca-app-pub-1/99"})";
    struct Case {
        const char* name;
        std::string file;
        int32_t adY;
        std::string adId;
    } cases[] = {
        {"garbage", "\xff\xfe garbage", 0, kBuiltInId},
        {"truncated", good.substr(0, 20), 0, kBuiltInId},
        {"offset as text", R"({"Ad_y": "40", "Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
        {"offset not whole", R"({"Ad_y": 40.5, "Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
        {"offset beyond 32 bits", R"({"Ad_y": 4294967336, "Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
        {"offset huge", R"({"Ad_y": 1e300, "Ad_ID": "ca-app-pub-1/99"})", 0, kBuiltInId},
        {"identifier as number", R"({"Ad_y": 40, "Ad_ID": 12})", 40, kBuiltInId},
        {"identifier as object", R"({"Ad_y": 40, "Ad_ID": {"id": "x"}})", 40, kBuiltInId},
        {"identifier absurdly long", R"({"Ad_y": 40, "Ad_ID": ")" + std::string(3000, 'a') + R"("})", 40, kBuiltInId},
        {"extra keys", R"({"Ad_y": 40, "Ad_ID": "ca-app-pub-1/99", "score": [1, 2]})", 40, "ca-app-pub-1/99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // file is already a std::string here, so its address is passed directly.
        load(&c.file);
        EXPECT_EQ(gameconfig::Ad_y, c.adY);
        EXPECT_EQ(gameconfig::Ad_ID, c.adId);
        EXPECT_EQ(lastTrace(), std::to_string(c.adY) + "====" + c.adId);
    }
}

TEST_F(GameConfigTest, AReplyWrittenDuringARunTakesEffectAtTheNextLaunch) {
    load(nullptr);
    // The store that openStore opened inside load; setting values on it changes the file only
    // through flush.
    auto& store = *gameconfig::shareobjstatic;
    store.set("Ad_y", platform::Value(40));
    store.set("Ad_ID", platform::Value("ca-app-pub-1/77"));
    ASSERT_TRUE(store.flush());
    // Values stored mid-run leave the live identifier at the built-in one.
    EXPECT_EQ(gameconfig::Ad_ID, kBuiltInId);

    // Repeats load's steps without a runtime reset or a file rewrite, so the file flushed above is
    // what gets read.
    gameconfig::applySettings();
    gameconfig::openStore(dir.string());
    gameconfig::ConfigUpdate();
    EXPECT_EQ(gameconfig::Ad_y, 40);
    EXPECT_EQ(gameconfig::Ad_ID, "ca-app-pub-1/77");
}

}  // namespace

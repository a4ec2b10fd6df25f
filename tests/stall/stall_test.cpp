// The game against a name lookup that never ends (the stalling resolver is linked in): no frame
// waits for it, and neither does quitting. A test that breaks this hangs and is stopped by its
// CTest time-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/program.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"
#include "tests/stall/stall_resolver.h"

namespace {

namespace fs = std::filesystem;
using platform::http::HttpClient;
using platform::http::RequestOptions;
using platform::http::Response;

const std::string kStalledUrl = std::string("http://promo") + test_support::kStalledHostSuffix + "/gamead/list";

class StalledLookup : public ::testing::Test {
protected:
    void TearDown() override { test_support::releaseStalledLookups(); }
};

TEST_F(StalledLookup, FramesGoOnAndTheClientIsDroppedWithoutWaiting) {
    struct Case {
        const char* what;
        long connectTimeoutMs;
        bool outcomeBeforeDrop;  // the connect time-out ends the transfer while the lookup stalls
    } cases[] = {
        {"dropped while the lookup stalls", 10000, false},
        {"the connect time-out passes during the lookup", 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = std::make_shared<HttpClient>();
        std::optional<Response> outcome;
        RequestOptions options;
        options.connectTimeoutMs = c.connectTimeoutMs;
        const int before = test_support::stalledLookups();
        client->get(kStalledUrl, [&outcome](const Response& r) { outcome = r; }, options);
        ASSERT_TRUE(test_support::waitForStalledLookups(before + 1));
        // Frames go on: each poll() returns at once.
        for (int frame = 0; frame < 30; ++frame) client->poll();
        if (c.outcomeBeforeDrop) {
            auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!outcome && std::chrono::steady_clock::now() < giveUp) {
                client->waitForActivity(50, 60000);
                client->poll();
            }
            ASSERT_TRUE(outcome);
            EXPECT_FALSE(outcome->ok);
            EXPECT_NE(outcome->error.find("Resolving timed out"), std::string::npos) << outcome->error;
            EXPECT_EQ(client->pending(), 0u);
        } else {
            EXPECT_FALSE(outcome);
            EXPECT_EQ(client->pending(), 1u);
        }
        client.reset();  // returns although the lookup is still stalled
        EXPECT_EQ(outcome.has_value(), c.outcomeBeforeDrop);
    }
}

TEST_F(StalledLookup, TheProgramPlaysItsFramesAndQuits) {
    fs::path dir = fs::temp_directory_path() / ("tallimoo_stall_program_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "config.json") << R"({"promoHost": "promo)" << test_support::kStalledHostSuffix << R"("})";
    std::ofstream(dir / "script.txt") << "frames 3\nexpect label start\nframes 10\nexpect missing gametxt0\n";
    const int before = test_support::stalledLookups();
    // The lookup stays stalled through the whole run and the exit.
    int status = app::runProgram({"--headless", "--config", (dir / "config.json").string(), "--script",
                                  (dir / "script.txt").string(), "--store-dir", (dir / "store").string()});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(test_support::waitForStalledLookups(before + 1));
    // Taking the game down drops its HTTP client with the lookup still stalled.
    platform::Runtime::reset();
    fs::remove_all(dir);
}

}  // namespace

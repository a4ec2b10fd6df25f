/*
 * Tests an HTTP client whose transfers finish off the calling thread and whose callbacks run only
 * when poll() is called. Every test drives the client with waitForActivity followed by poll,
 * bounded by real time. A local test server records each request path and can answer with an error
 * status, an oversized or truncated body, or not at all. The cases cover the failure shapes, the
 * onWorker hook, installing the client into the runtime so that frame() polls it, the cap on
 * waiting, and percent-encoding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/http/http_client.h"
#include "tests/test_support/http_server.h"

namespace {

using platform::http::HttpClient;
using platform::http::RequestOptions;
using platform::http::Response;
using test_support::HttpServer;

// Drives the client the way the headless frame does until the callback ran, with a real-time
// bound so that a broken transfer fails the test instead of hanging it.
std::optional<Response> fetch(HttpClient& client, const std::string& url, RequestOptions options = {}) {
    std::optional<Response> result;
    client.get(url, [&](const Response& r) { result = r; }, options);
    // get() must only queue the transfer, so right after the call the result is still empty.
    EXPECT_FALSE(result) << "the callback ran inside get()";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < deadline) {
        // Waits up to 50 ms for progress, but never once a transfer is older than 10000 ms; poll()
        // then delivers any finished callback on this thread.
        client.waitForActivity(50, 10000);
        client.poll();
    }
    // Returns nullopt if the 10-second deadline passed without a callback.
    return result;
}

TEST(HttpClient, DeliversTheBodyOfASuccessfulReplyAndSendsThePathAndQuery) {
    HttpServer server;
    // The server matches the full path and query, and the check below confirms the client sent
    // both unchanged.
    server.serve("/gamead/list.asp?OsType=IOS&code=1", "names#1#2#id");
    HttpClient client;
    auto r = fetch(client, "http://" + server.host() + "/gamead/list.asp?OsType=IOS&code=1");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "names#1#2#id");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "/gamead/list.asp?OsType=IOS&code=1");
    // Once the callback has been delivered the transfer no longer counts as pending.
    EXPECT_EQ(client.pending(), 0u);
}

// Each case must yield ok false, an empty body and an error containing the reason text. A 500
// reply with a body still gives an empty body. A 302 is reported as a failure rather than
// followed. With maxBytes 1000, the 5000-byte body fails whether or not a length was sent.
TEST(HttpClient, EveryUnfitReplyFailsWithAnEmptyBody) {
    using Mode = HttpServer::Reply::Mode;
    const std::string big(5000, 'x');
    struct Case {
        const char* what;
        HttpServer::Reply reply;
        long timeoutMs;
        const char* reason;  // part of the error text
    } cases[] = {
        {"not found", {404, "missing"}, 30000, "status 404"},
        {"server error", {500, "a#b#c#d"}, 30000, "status 500"},
        {"a redirect is not followed", {302, "moved"}, 30000, "status 302"},
        {"longer than the limit, with its length", {200, big}, 30000, "larger than 1000"},
        {"longer than the limit, without a length", {200, big, Mode::NoLength}, 30000, "larger than 1000"},
        {"closed in the middle of the reply", {200, "a|b|c#1#2#noad", Mode::CloseMidway}, 30000, "closed"},
        {"never answers", {200, "late", Mode::NeverAnswer}, 300, "timed out"},
    };
    HttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses the same server and path, but each gets a fresh client.
        server.serve("/x", c.reply);
        HttpClient client;
        RequestOptions options;
        options.maxBytes = 1000;
        options.timeoutMs = c.timeoutMs;
        auto r = fetch(client, "http://" + server.host() + "/x", options);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->error.find(c.reason), std::string::npos) << r->error;
    }
}

// A refused connection gets no HTTP reply at all, so the status stays 0.
TEST(HttpClient, AServerThatIsDownFails) {
    test_support::RefusingPort down;
    HttpClient client;
    auto r = fetch(client, "http://" + down.host() + "/x");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->status, 0);
}

// install() ties a client to the runtime so that rt.frame() polls it, and current() then returns
// that same client.
TEST(HttpClient, AnInstalledClientIsPolledByTheFrame) {
    auto& rt = platform::Runtime::current();
    HttpServer server;
    server.serve("/a", "first");
    auto client = HttpClient::install(rt);
    EXPECT_EQ(HttpClient::current(), client);
    std::string got;
    client->get("http://" + server.host() + "/a", [&](const Response& r) { got = r.body; });
    // The loop is capped at 200 rounds of up to 50 ms each, so a lost reply ends the loop instead
    // of spinning forever.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        client->waitForActivity(50, 10000);
        rt.frame();
    }
    EXPECT_EQ(got, "first");
    // Dropping the test's pointer leaves current() set because the runtime still holds the client;
    // only Runtime::reset() clears it.
    client.reset();
    // The runtime keeps its client; a fresh runtime has none.
    EXPECT_NE(HttpClient::current(), nullptr);
    platform::Runtime::reset();
    EXPECT_EQ(HttpClient::current(), nullptr);
}

// waitForActivity(waitMs, capMs) reports whether it waited. It returns false with no transfer
// running, false when the cap of 0 has already passed, and false for a zero wait. It returns true
// only for a young transfer.
TEST(HttpClient, WaitingStopsOnceATransferIsOlderThanTheCap) {
    HttpServer server;
    server.serve("/silent", {200, "", HttpServer::Reply::Mode::NeverAnswer});
    HttpClient client;
    EXPECT_FALSE(client.waitForActivity(5000, 10000));  // nothing running: no wait
    bool called = false;
    client.get("http://" + server.host() + "/silent", [&](const Response&) { called = true; });
    EXPECT_FALSE(client.waitForActivity(5000, 0));  // the cap has passed at once
    EXPECT_FALSE(client.waitForActivity(0, 10000));
    EXPECT_TRUE(client.waitForActivity(1, 10000));  // a young transfer: waits its millisecond
    client.poll();
    // The server never answers, so after a poll the callback has not run and the one transfer is
    // still pending.
    EXPECT_FALSE(called);
    EXPECT_EQ(client.pending(), 1u);
}

// The onWorker hook runs on a thread other than the test's before the callback. It may keep the
// reply, rewrite its body, or mark it failed, which empties the body. If it throws, the
// exception's message becomes the error.
TEST(HttpClient, WorkOnAReplyRunsOnTheWorkerAndMayTurnItIntoAFailure) {
    HttpServer server;
    server.serve("/a", "icon bytes");
    struct Case {
        const char* what;
        std::function<void(Response&)> onWorker;
        bool ok;
        std::string body, error;
    } cases[] = {
        {"keeps the reply", [](Response&) {}, true, "icon bytes", ""},
        {"rewrites the body", [](Response& r) { r.body = "decoded"; }, true, "decoded", ""},
        {"refuses the reply",
         [](Response& r) {
             r.ok = false;
             r.error = "not an image";
         },
         false, "", "not an image"},
        {"throws", [](Response&) -> void { throw std::runtime_error("decoder broke"); }, false, "", "decoder broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient client;
        std::thread::id workedOn;
        RequestOptions options;
        // Wraps the case's hook so the test can record which thread ran it.
        options.onWorker = [&](Response& r) {
            workedOn = std::this_thread::get_id();
            c.onWorker(r);
        };
        auto r = fetch(client, "http://" + server.host() + "/a", options);
        ASSERT_TRUE(r);
        // A default-constructed id would mean the hook never ran.
        EXPECT_NE(workedOn, std::thread::id());
        EXPECT_NE(workedOn, std::this_thread::get_id());
        EXPECT_EQ(r->ok, c.ok);
        EXPECT_EQ(r->body, c.body);
        EXPECT_EQ(r->error, c.error);
    }
}

// The first callback starts a second get() from inside poll(), and that nested transfer must also
// complete and be delivered.
TEST(HttpClient, ACallbackRunsOnlyInPollAndMayStartAnotherTransfer) {
    HttpServer server;
    server.serve("/first", "1");
    server.serve("/second", "2");
    HttpClient client;
    std::vector<std::string> bodies;
    client.get("http://" + server.host() + "/first", [&](const Response& r) {
        bodies.push_back(r.body);
        client.get("http://" + server.host() + "/second", [&](const Response& r2) { bodies.push_back(r2.body); });
    });
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // pending() counts the nested transfer too, so the loop runs until both bodies have arrived or
    // time runs out.
    while (client.pending() > 0 && std::chrono::steady_clock::now() < giveUp) {
        // Between polls, whatever the worker finished waits for the next poll.
        size_t seen = bodies.size();
        client.waitForActivity(50, 10000);
        // Anything the worker finished during the wait must not be delivered until the next
        // poll().
        EXPECT_EQ(bodies.size(), seen);
        client.poll();
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"1", "2"}));
}

// Letters, digits and '-', '.', '_', '~' pass through unchanged. Every other byte becomes %XX in
// uppercase hex, so '&' becomes %26, '/' becomes %2F and CR LF becomes %0D%0A. Empty input stays
// empty.
TEST(HttpClient, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"615274093", "615274093"},
        {"air.Pemberlo", "air.Pemberlo"},
        {"a-b_c~d", "a-b_c~d"},
        {"1&code=2", "1%26code%3D2"},
        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd"},
        {"x#frag?q", "x%23frag%3Fq"},
        {"two words\r\n", "two%20words%0D%0A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::http::percentEncode(c.in), c.out) << c.in;
}

}  // namespace

// HTTP GET on libcurl's multi interface, on a worker thread of its own.
//
// The worker owns every libcurl handle: it starts the transfers that get() queues, moves them
// on, and hands each outcome back. poll() runs the callbacks of the transfers that ended, on the
// thread that calls it: the runtime calls it once per frame (step 4), on the main thread. A
// frame therefore never waits for the network, and a callback never runs inside get(). Work on
// a reply that may be slow (decoding an image) can run on the worker through
// RequestOptions::onWorker, before the outcome is handed back.
//
// Quitting never waits for the network either: the destructor gives the worker a short while
// to end and otherwise leaves it to end on its own; name lookups run on libcurl's resolver
// threads, which a transfer that is dropped leaves behind instead of joining.
//
// A transfer succeeds only with a complete reply, a 2xx status and a body within its size limit;
// anything else (no connection, a timeout, an error status, a reply cut short, an oversized
// body) is a failure with an empty body and a reason for the trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace platform {
class Runtime;
}

namespace platform::http {

struct Response {
    bool ok = false;     // complete, 2xx, within the size limit
    long status = 0;     // the HTTP status, 0 when no reply arrived
    std::string body;    // the reply's body; empty unless ok
    std::string error;   // why the transfer failed (for the trace)
};

struct RequestOptions {
    std::size_t maxBytes = 64 * 1024;  // a longer body fails the transfer
    long connectTimeoutMs = 10000;     // name lookup and connection
    long timeoutMs = 30000;            // the whole transfer
    // Runs on the worker thread after a successful transfer, before the outcome goes to the
    // callback: for work that must not hold up a frame. It may turn the response into a failure
    // (ok false, with an error). It runs off the main thread, so it must touch nothing the main
    // thread uses (no display object): it hands its results over through what it captured.
    std::function<void(Response&)> onWorker;
};

// Percent-encodes every byte except the unreserved characters (letters, digits, "-._~"), so that
// a value put into a path or a query cannot change the shape of the address.
std::string percentEncode(const std::string& value);

class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using Callback = std::function<void(const Response&)>;
    using RequestId = uint64_t;

    // How long the destructor waits for the worker to end before leaving it behind.
    static constexpr int kStopWaitMs = 200;

    HttpClient();
    // Drops the running transfers without calling their callbacks; never waits for the network.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Makes a client, hooks its poll() into the runtime's frame and makes it current(). The
    // runtime keeps the client for as long as it lives.
    static std::shared_ptr<HttpClient> install(Runtime& runtime);
    // The client last installed, while its runtime lives; null when there is none.
    static std::shared_ptr<HttpClient> current();

    // Starts a GET of `url`. `done` runs once, from a later poll(), with the outcome.
    RequestId get(const std::string& url, Callback done, RequestOptions options = {});
    // Runs the callbacks of the transfers that ended since the last poll; never waits.
    void poll();
    // Waits up to maxMs of real time for a transfer to end, while a transfer that started less
    // than capMs ago is running (headless frames, so that a virtual clock does not outrun the
    // network). Returns whether it waited; it returns at once when an outcome is already there.
    bool waitForActivity(int maxMs, int capMs);

    // Transfers started and not yet delivered.
    std::size_t pending() const { return callbacks_.size(); }

    // What the client shares with its worker thread (defined with the worker).
    struct Shared;

private:
    struct Waiting {
        Callback done;
        int64_t startedMs = 0;
    };

    std::shared_ptr<Shared> shared_;  // held by the worker too: it may outlive the client
    std::thread worker_;
    RequestId nextId_ = 1;
    std::map<RequestId, Waiting> callbacks_;  // main thread only
};

}  // namespace platform::http

// HTTP GET on libcurl's multi interface, driven by the runtime's frame.
//
// poll() moves every transfer on without blocking and runs the callbacks of the transfers that
// ended, on the thread that calls it: the runtime calls it once per frame (step 4), on the main
// thread. A callback never runs inside get(); nothing here starts a thread of its own.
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
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
};

// Percent-encodes every byte except the unreserved characters (letters, digits, "-._~"), so that
// a value put into a path or a query cannot change the shape of the address.
std::string percentEncode(const std::string& value);

class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using Callback = std::function<void(const Response&)>;
    using RequestId = uint64_t;

    HttpClient();
    // Ends the running transfers without calling their callbacks.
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
    // Moves the transfers on without waiting and runs the callbacks of those that ended.
    void poll();
    // Waits up to maxMs of real time for network activity while a transfer that started less
    // than capMs ago is running; returns at once otherwise (headless frames, so that a virtual
    // clock does not outrun the network).
    void waitForActivity(int maxMs, int capMs);

    // Transfers started and not yet delivered.
    std::size_t pending() const { return transfers_.size() + finished_.size(); }

private:
    struct Transfer;
    void finish(RequestId id, Response response);

    void* multi_ = nullptr;  // CURLM*
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    // Outcomes known before poll() (a transfer that could not start), delivered by the next poll().
    std::map<RequestId, std::pair<Callback, Response>> finished_;
};

}  // namespace platform::http

#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

namespace platform::http {

namespace {

std::weak_ptr<HttpClient>& currentClient() {
    static std::weak_ptr<HttpClient> client;
    return client;
}
const ProcessStateReset kNoHttpClient{ResetOrder::Services, [] { currentClient().reset(); }};

void initCurlOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A request on its way from get() to the worker.
struct Request {
    HttpClient::RequestId id = 0;
    std::string url;
    RequestOptions options;
};

Response failure(std::string error) {
    Response r;
    r.error = std::move(error);
    return r;
}

}  // namespace

// What the client and its worker share. The multi handle is the worker's: the client only wakes
// it, under the mutex and never once `stopping` is set, so the worker may clean it up as soon
// as it has seen `stopping`.
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable changed;  // an outcome arrived, or the worker ended
    CURLM* multi = nullptr;
    std::deque<Request> queued;
    std::vector<std::pair<RequestId, Response>> outcomes;
    bool stopping = false;
    bool ended = false;

    void deliver(RequestId id, Response response) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            outcomes.emplace_back(id, std::move(response));
        }
        changed.notify_all();
    }
};

namespace {

struct Transfer {
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooBig = false;
    std::function<void(Response&)> onWorker;
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * count;
        if (t->body.size() + len > t->maxBytes) {
            t->tooBig = true;
            return 0;  // anything but len aborts the transfer
        }
        t->body.append(data, len);
        return len;
    }
};

// The worker thread: owns the multi handle and every transfer on it.
class Worker {
public:
    explicit Worker(std::shared_ptr<HttpClient::Shared> shared) : shared_(std::move(shared)), multi_(shared_->multi) {}

    void run() {
        for (;;) {
            std::deque<Request> incoming;
            {
                std::lock_guard<std::mutex> lock(shared_->mutex);
                if (shared_->stopping) break;
                incoming.swap(shared_->queued);
            }
            for (auto& request : incoming) start(std::move(request));
            int running = 0;
            curl_multi_perform(multi_, &running);
            collect();
            // Woken by get() and by the destructor (curl_multi_wakeup), else by the network.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // The transfers were set to quick exit: dropping one leaves a name lookup in progress
        // to its resolver thread instead of waiting for it.
        for (auto& [id, t] : transfers_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
        }
        transfers_.clear();
        // Nothing else touches the multi handle once stopping is seen: clean it up before taking
        // the lock, so that the client's bounded wait never waits on the cleanup itself.
        curl_multi_cleanup(multi_);
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->multi = nullptr;
            shared_->ended = true;
        }
        shared_->changed.notify_all();
    }

private:
    void start(Request request) {
        auto t = std::make_unique<Transfer>();
        t->id = request.id;
        t->maxBytes = request.options.maxBytes;
        t->onWorker = std::move(request.options.onWorker);
        t->easy = curl_easy_init();
        if (!t->easy) return shared_->deliver(request.id, failure("cannot start a transfer"));
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.options.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.options.timeoutMs);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.options.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(request.id)));
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            return shared_->deliver(request.id, failure("cannot start a transfer"));
        }
        transfers_.emplace(request.id, std::move(t));
    }

    // Hands over the outcome of every transfer that ended.
    void collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            CURLcode result = msg->data.result;
            void* priv = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
            auto it = transfers_.find(static_cast<HttpClient::RequestId>(reinterpret_cast<uintptr_t>(priv)));
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            Response r;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
            if (t.tooBig || result == CURLE_FILESIZE_EXCEEDED) {
                r.error = "reply larger than " + std::to_string(t.maxBytes) + " bytes";
            } else if (result != CURLE_OK) {
                r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
            } else if (r.status < 200 || r.status > 299) {
                r.error = "HTTP status " + std::to_string(r.status);
            } else {
                r.ok = true;
                r.body = std::move(t.body);
            }
            curl_multi_remove_handle(multi_, e);
            curl_easy_cleanup(e);
            if (r.ok && t.onWorker) {
                try {
                    t.onWorker(r);
                } catch (const std::exception& ex) {
                    r = failure(ex.what());
                }
                if (!r.ok) r.body.clear();
            }
            RequestId id = t.id;
            transfers_.erase(it);
            shared_->deliver(id, std::move(r));
        }
    }

    using RequestId = HttpClient::RequestId;
    std::shared_ptr<HttpClient::Shared> shared_;
    CURLM* multi_;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::string percentEncode(const std::string& value) {
    initCurlOnce();
    char* out = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!out) return {};
    std::string encoded(out);
    curl_free(out);
    return encoded;
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {
    initCurlOnce();
    shared_->multi = curl_multi_init();
    if (!shared_->multi) return;
    // The replies and icons come from one server: a few connections at a time are plenty.
    curl_multi_setopt(shared_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 4L);
    try {
        worker_ = std::thread([shared = shared_] { Worker(shared).run(); });
    } catch (const std::system_error&) {
        curl_multi_cleanup(shared_->multi);
        shared_->multi = nullptr;
    }
}

HttpClient::~HttpClient() {
    if (!worker_.joinable()) return;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    curl_multi_wakeup(shared_->multi);
    bool ended = shared_->changed.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return shared_->ended; });
    lock.unlock();
    // A worker still busy (inside a library call that waits) ends on its own, with the state it
    // shares; the process does not wait for it.
    if (ended) worker_.join();
    else worker_.detach();
}

std::shared_ptr<HttpClient> HttpClient::install(Runtime& runtime) {
    auto client = std::make_shared<HttpClient>();
    runtime.addPoller([client] { client->poll(); });
    currentClient() = client;
    return client;
}

std::shared_ptr<HttpClient> HttpClient::current() { return currentClient().lock(); }

HttpClient::RequestId HttpClient::get(const std::string& url, Callback done, RequestOptions options) {
    RequestId id = nextId_++;
    callbacks_.emplace(id, Waiting{std::move(done), steadyMs()});
    if (!worker_.joinable()) {
        shared_->deliver(id, failure("cannot start a transfer"));
        return id;
    }
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queued.push_back(Request{id, url, std::move(options)});
    curl_multi_wakeup(shared_->multi);
    return id;
}

void HttpClient::poll() {
    std::vector<std::pair<RequestId, Response>> ready;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ready.swap(shared_->outcomes);
    }
    // A callback may start transfers, or drop the last reference to this client.
    auto keep = weak_from_this().lock();
    for (std::size_t i = 0; i < ready.size(); ++i) {
        auto it = callbacks_.find(ready[i].first);
        if (it == callbacks_.end()) continue;
        Callback done = std::move(it->second.done);
        callbacks_.erase(it);
        if (!done) continue;
        try {
            done(ready[i].second);
        } catch (...) {
            // The outcomes not yet delivered go to the next poll.
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->outcomes.insert(shared_->outcomes.begin(), std::make_move_iterator(ready.begin() + i + 1),
                                     std::make_move_iterator(ready.end()));
            throw;
        }
    }
}

bool HttpClient::waitForActivity(int maxMs, int capMs) {
    if (maxMs <= 0) return false;
    const int64_t now = steadyMs();
    bool young = std::any_of(callbacks_.begin(), callbacks_.end(),
                             [&](const auto& entry) { return now - entry.second.startedMs < capMs; });
    if (!young) return false;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    if (!shared_->outcomes.empty()) return false;  // the frame's poll() delivers it
    shared_->changed.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return !shared_->outcomes.empty(); });
    return true;
}

}  // namespace platform::http

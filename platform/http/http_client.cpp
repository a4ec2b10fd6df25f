#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <utility>
#include <vector>

#include "platform/core/runtime.h"

namespace platform::http {

namespace {

CURLM* asMulti(void* m) { return static_cast<CURLM*>(m); }

std::weak_ptr<HttpClient>& currentClient() {
    static std::weak_ptr<HttpClient> client;
    return client;
}

void initCurlOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    Callback done;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooBig = false;
    int64_t startedMs = 0;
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

std::string percentEncode(const std::string& value) {
    initCurlOnce();
    char* out = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!out) return {};
    std::string encoded(out);
    curl_free(out);
    return encoded;
}

HttpClient::HttpClient() {
    initCurlOnce();
    multi_ = curl_multi_init();
    // The replies and icons come from one server: a few connections at a time are plenty.
    if (multi_) curl_multi_setopt(asMulti(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, 4L);
}

HttpClient::~HttpClient() {
    for (auto& [id, t] : transfers_) {
        curl_multi_remove_handle(asMulti(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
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
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->maxBytes = options.maxBytes;
    t->startedMs = steadyMs();
    t->easy = multi_ ? curl_easy_init() : nullptr;
    if (!t->easy) {
        Response r;
        r.error = "cannot start a transfer";
        finished_.emplace(id, std::make_pair(std::move(t->done), std::move(r)));
        return id;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        Response r;
        r.error = "cannot start a transfer";
        finished_.emplace(id, std::make_pair(std::move(t->done), std::move(r)));
        return id;
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClient::poll() {
    std::vector<std::pair<Callback, Response>> ready;
    for (auto& [id, entry] : finished_) ready.push_back(std::move(entry));
    finished_.clear();

    if (!transfers_.empty()) {
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            CURLcode result = msg->data.result;
            void* priv = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
            auto it = transfers_.find(static_cast<RequestId>(reinterpret_cast<uintptr_t>(priv)));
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
            Callback done = std::move(t.done);
            curl_multi_remove_handle(asMulti(multi_), e);
            curl_easy_cleanup(e);
            transfers_.erase(it);
            ready.emplace_back(std::move(done), std::move(r));
        }
    }

    // Callbacks run after the bookkeeping, so that they may start or cancel transfers.
    auto keep = weak_from_this().lock();
    for (auto& [done, response] : ready)
        if (done) done(response);
}

void HttpClient::waitForActivity(int maxMs, int capMs) {
    if (transfers_.empty() || maxMs <= 0) return;
    int64_t now = steadyMs();
    bool young = false;
    for (const auto& [id, t] : transfers_) young = young || now - t->startedMs < capMs;
    if (!young) return;
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    // A transfer that just ended is delivered by the frame's poll(): no need to wait.
    if (static_cast<std::size_t>(running) < transfers_.size()) return;
    curl_multi_poll(asMulti(multi_), nullptr, 0, maxMs, nullptr);
}

}  // namespace platform::http

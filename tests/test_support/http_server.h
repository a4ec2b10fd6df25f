// A small HTTP server on 127.0.0.1 for tests: it listens on an ephemeral port, serves canned
// replies by request target (path and query), records every request target it reads, and can
// misbehave on purpose (never answer, close in the middle of a reply, leave out the length).
// It runs on its own thread, started and waiting by the time the constructor returns (so that a
// test may fork at once); tests only talk to it through the methods below.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class HttpServer {
public:
    struct Reply {
        enum class Mode {
            Normal,      // status, headers and the whole body
            NeverAnswer, // reads the request and keeps the connection open, silent
            CloseMidway, // announces the whole length, sends half the body, closes
            NoLength,    // no Content-Length: the body ends when the connection closes
        };
        int status = 200;
        std::string body;
        Mode mode = Mode::Normal;
        std::string contentType = "text/plain";
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:PORT", the form of a host setting.
    std::string host() const;

    // The reply for a request target ("/ico/a.png"); unknown targets get a 404.
    void serve(const std::string& target, Reply reply);
    void serve(const std::string& target, std::string body, int status = 200);
    // Request targets read so far, in order.
    std::vector<std::string> requests() const;

private:
    void run();
    void handle(int fd);

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::vector<int> silentFds_;  // connections kept open without an answer
    std::thread thread_;
};

// A loopback port that refuses every connection while this object lives: its socket is bound
// and never listens, so no other program can take the port in the meantime.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // "127.0.0.1:PORT", the form of a host setting.
    std::string host() const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace test_support

/*
 * Runs a loopback HTTP server for tests. The constructor binds an ephemeral port, listens, makes a
 * wake pipe and starts a thread that polls the listening socket and the pipe. Connections are
 * accepted one at a time, each request head is read, and the target is recorded. The reply
 * registered for that target is then sent in the chosen mode. The test thread and the server
 * thread share the reply map, the request log and the silent sockets under one mutex. The
 * destructor wakes the thread through the pipe, joins it, and only then closes the sockets.
 */
#include "tests/test_support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <stdexcept>

namespace test_support {

namespace {

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a peer that has closed
// give an error here instead of raising SIGPIPE in the test process.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        // Any status not listed still gets a valid status line, e.g. "HTTP/1.1 418 Status".
        default: return "Status";
    }
}

// A TCP socket bound to a free loopback port; the port is stored in `port`.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // the system picks a free port
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: cannot bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

RefusingPort::RefusingPort() { fd_ = bindLoopback(port_); }
RefusingPort::~RefusingPort() { ::close(fd_); }
std::string RefusingPort::host() const { return "127.0.0.1:" + std::to_string(port_); }

HttpServer::HttpServer() {
    listenFd_ = bindLoopback(port_);
    if (::listen(listenFd_, 16) != 0) throw std::runtime_error("test server: cannot listen");
    if (::pipe(wakeFds_) != 0) throw std::runtime_error("test server: no pipe");
    // Returns once the thread is past its start-up and about to wait for connections: a test
    // may fork right after, and a child must not inherit a lock the starting thread held.
    std::promise<void> started;
    std::future<void> running = started.get_future();
    // The promise is moved into the thread, and the constructor waits on its future until the
    // thread is running.
    thread_ = std::thread([this, started = std::move(started)]() mutable {
        started.set_value();
        run();
    });
    running.wait();
}

HttpServer::~HttpServer() {
    // Sets the flag before writing the wake byte, so the loop sees it whichever way poll returns.
    stopping_ = true;
    char c = 0;
    (void)!::write(wakeFds_[1], &c, 1);
    thread_.join();
    // Silent connections are closed only here, so a NeverAnswer client stays open for the server's
    // whole life.
    for (int fd : silentFds_) ::close(fd);
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

std::string HttpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

void HttpServer::serve(const std::string& target, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[target] = std::move(reply);
}

void HttpServer::serve(const std::string& target, std::string body, int status) {
    Reply r;
    r.body = std::move(body);
    r.status = status;
    serve(target, std::move(r));
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void HttpServer::run() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is retried. A readable wake pipe
        // ends the loop even when a connection is waiting.
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        // Handled on this thread, so a slow request delays every later connection.
        if (fd >= 0) handle(fd);
    }
}

void HttpServer::handle(int fd) {
    // Read the request head (a GET has no body).
    std::string request;
    char buf[4096];
    // Stops at the blank line, at 64 KiB, after 2 s of silence, or when the peer closes; whatever
    // was read is still parsed.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    std::string target;
    size_t sp1 = request.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    // "GET /ico/a.png HTTP/1.1" gives "/ico/a.png". Without a second space the target stays empty,
    // is still recorded, and gets a 404 unless "" is served.
    if (sp2 != std::string::npos) target = request.substr(sp1 + 1, sp2 - sp1 - 1);

    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(target);
        auto it = replies_.find(target);
        // Copied under the lock, so the test thread may call serve() meanwhile.
        if (it != replies_.end()) reply = it->second;
        else reply = Reply{404, "not found"};
    }
    if (reply.mode == Reply::Mode::NeverAnswer) {
        std::lock_guard<std::mutex> lock(mutex_);
        silentFds_.push_back(fd);
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n" +
                       "Content-Type: " + reply.contentType + "\r\nConnection: close\r\n";
    if (reply.mode != Reply::Mode::NoLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    std::string body = reply.body;
    // A 10-byte body is announced as 10 bytes but only 5 are sent.
    if (reply.mode == Reply::Mode::CloseMidway) body.resize(body.size() / 2);
    // The body is sent only if the whole head went out.
    if (sendAll(fd, head)) sendAll(fd, body);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace test_support

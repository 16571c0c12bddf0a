// A tiny HTTP/1.1 server for tests: plain sockets on 127.0.0.1 with an
// ephemeral port, one thread, answers each GET from a handler and records the
// request targets in arrival order. A reply may hang (held open, never
// answered) or wait for a gate the test opens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The constructor starts one server thread that takes connections in turn, so a reply waiting for
// the gate also holds up the requests behind it. The test thread calls the public methods
// meanwhile, which is why the recorded targets and the gate flag are read and written under
// mutex_.
class TestHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        bool hang = false;      // accept, read, never answer
        bool waitGate = false;  // answer only once openGate() was called
    };
    using Handler = std::function<Reply(const std::string& target)>;

    explicit TestHttpServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname reads the choice back after the
        // bind.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started in the body, not in the initialiser list: the thread uses members declared after
        // thread_, which are constructed by now.
        thread_ = std::thread([this] { run(); });
    }

    ~TestHttpServer() {
        // The order matters: stop_ ends both polling loops, openGate() wakes a waiting reply, and
        // held_ may be read here once the thread is joined.
        stop_ = true;
        openGate();
        thread_.join();
        for (int fd : held_)
            ::close(fd);
        ::close(listen_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    std::size_t requestCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_.size();
    }
    void openGate() {
        // Setting the flag under the lock keeps a waiter from missing it between its check and its
        // sleep. It stays set, so later gated replies do not wait.
        std::lock_guard<std::mutex> lock(mutex_);
        gateOpen_ = true;
        gate_.notify_all();
    }

  private:
    void run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms timeout bounds how long the loop takes to notice stop_.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
        }
    }

    void serve(int fd) {
        std::string request;
        char buf[4096];
        // A request may arrive in pieces, so reading goes on to the blank line ending the headers;
        // a silent client is given up after five seconds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && !stop_ &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string target;
        // The target lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
        // Without two spaces it stays empty and is still recorded.
        auto sp1 = request.find(' ');
        auto sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
        if (sp2 != std::string::npos) target = request.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // Recorded before the answer goes out, so a client that has its reply finds its
            // request in targets(). The lock ends before the handler runs.
            std::lock_guard<std::mutex> lock(mutex_);
            targets_.push_back(target);
        }
        Reply reply = handler_(target);
        if (reply.hang) {
            held_.push_back(fd);
            return;
        }
        if (reply.waitGate) {
            std::unique_lock<std::mutex> lock(mutex_);
            gate_.wait(lock, [this] { return gateOpen_ || stop_.load(); });
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                           " X\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        sendAll(fd, head + reply.body);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    static void sendAll(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
            // gone into an error return instead of a SIGPIPE that would end the test process.
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable gate_;
    bool gateOpen_ = false;
    std::vector<std::string> targets_;
    std::vector<int> held_;  // server thread only, until joined
};

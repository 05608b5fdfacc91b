// A one-connection HTTP server on 127.0.0.1 for the fetch tests, bounded in time.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace engine::testing {

class LoopbackServer {
  public:
    // Answers one request with `response` (raw bytes); an empty response holds the connection
    // open without answering until the server is destroyed.
    explicit LoopbackServer(std::string response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    const std::string& request() const { return request_; }

  private:
    bool WaitFor(int fd, short events) {
        for (int i = 0; i < 100 && !stop_; ++i) {  // at most 10 s
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 100) > 0) return true;
        }
        return false;
    }
    void Serve() {
        if (!WaitFor(fd_, POLLIN)) return;
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[2048];
        while (request_.find("\r\n\r\n") == std::string::npos && WaitFor(c, POLLIN)) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, static_cast<size_t>(n));
        }
        if (response_.empty()) {
            while (!stop_)
                WaitFor(c, POLLIN);  // never answers
        } else {
            ::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
        }
        ::close(c);
    }

    std::string response_, request_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline std::string HttpOk(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace engine::testing

// The non-blocking HTTP GET over a POSIX socket (the only code that talks to the OS network).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/sdk/HttpGet.h"

namespace engine::sdk {
namespace {

constexpr size_t kMaxResponse = (1u << 20) + 16 * 1024;  // body limit plus room for headers

class SocketGet final : public HttpGet {
  public:
    SocketGet(const std::string& url, double timeoutSeconds)
        : deadline_(std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000))) {
        std::string host, path;
        int port = 80;
        if (!ParseHttpUrl(url, host, port, path, error_)) {
            done_ = true;
            return;
        }
        request_ = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\nAccept: application/json" +
                   "\r\nConnection: close\r\n\r\n";
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(),
                        &addr.sin_addr) != 1) {
            Fail("not a numeric IPv4 address: " + host);
            return;
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) {
            Fail(std::string("socket: ") + std::strerror(errno));
            return;
        }
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
            errno != EINPROGRESS) {
            Fail(std::string("connect: ") + std::strerror(errno));
            return;
        }
    }
    ~SocketGet() override { Close(); }

    bool Poll() override {
        while (!done_) {
            if (std::chrono::steady_clock::now() > deadline_) {
                Fail("timed out");
                break;
            }
            pollfd p{fd_, static_cast<short>(sent_ < request_.size() ? POLLOUT : POLLIN), 0};
            if (::poll(&p, 1, 0) <= 0) break;  // nothing yet: try again next frame
            if (sent_ < request_.size()) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) {
                    Fail(std::string("connect: ") + std::strerror(err));
                    return true;
                }
                ssize_t n =
                    ::send(fd_, request_.data() + sent_, request_.size() - sent_, MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    Fail(std::string("send: ") + std::strerror(errno));
                    return true;
                }
                if (n > 0) sent_ += static_cast<size_t>(n);
                continue;
            }
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                Fail(std::string("recv: ") + std::strerror(errno));
            } else if (n == 0) {
                Finish();
            } else {
                response_.append(buf, static_cast<size_t>(n));
                if (response_.size() > kMaxResponse) Fail("answer too large");
            }
        }
        return done_;
    }
    bool ok() const override { return done_ && error_.empty() && status_ / 100 == 2; }
    int status() const override { return status_; }
    const std::string& body() const override { return body_; }
    const std::string& error() const override { return error_; }

  private:
    void Fail(std::string why) {
        error_ = std::move(why);
        done_ = true;
        Close();
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void Finish() {
        Close();
        done_ = true;
        const size_t headerEnd = response_.find("\r\n\r\n");
        if (!response_.starts_with("HTTP/1.") || headerEnd == std::string::npos) {
            error_ = "not an HTTP answer";
            return;
        }
        const size_t space = response_.find(' ');
        status_ = std::atoi(response_.c_str() + space + 1);
        std::string headers = response_.substr(0, headerEnd);
        for (char& c : headers)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (headers.find("transfer-encoding: chunked") != std::string::npos) {
            error_ = "chunked answers are not supported";
            return;
        }
        body_ = response_.substr(headerEnd + 4);
        if (status_ / 100 != 2) error_ = "HTTP status " + std::to_string(status_);
    }

    std::chrono::steady_clock::time_point deadline_;
    int fd_ = -1;
    std::string request_;
    size_t sent_ = 0;
    std::string response_, body_, error_;
    int status_ = 0;
    bool done_ = false;
};

}  // namespace

bool ParseHttpUrl(const std::string& url, std::string& host, int& port, std::string& path,
                  std::string& error) {
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme)) {
        error = "only http:// addresses are supported: '" + url + "'";
        return false;
    }
    std::string rest = url.substr(kScheme.size());
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    for (char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            error = "the path may not hold spaces or control characters";
            return false;
        }
    port = 80;
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string p = authority.substr(colon + 1);
        char* end = nullptr;
        long v = std::strtol(p.c_str(), &end, 10);
        if (p.empty() || *end != '\0' || v < 1 || v > 65535) {
            error = "bad port in '" + url + "'";
            return false;
        }
        port = static_cast<int>(v);
    }
    if (host.empty() || host.find('@') != std::string::npos) {
        error = "bad host in '" + url + "'";
        return false;
    }
    return true;
}

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url, double timeoutSeconds) {
    return std::make_unique<SocketGet>(url, timeoutSeconds);
}

}  // namespace engine::sdk

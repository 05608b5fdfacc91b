// A small HTTP GET that never blocks the frame: started once, then polled every frame.
#pragma once

#include <memory>
#include <string>

namespace engine::sdk {

// "http://" and "https://" addresses with a host name or address, an optional port and path.
// HTTPS peers are verified against the system's certificates; name lookups run off the frame.
// Bodies above 1 MiB are refused, and redirects are not followed.
class HttpGet {
  public:
    virtual ~HttpGet() = default;

    // Starts the request; a malformed or unsupported address fails at once (Poll then reports
    // done with the error).
    static std::unique_ptr<HttpGet> Start(const std::string& url, double timeoutSeconds);

    // Advances the exchange without waiting; true once it has finished (successfully or not).
    virtual bool Poll() = 0;
    // Finished with a 2xx status.
    virtual bool ok() const = 0;
    virtual int status() const = 0;
    virtual const std::string& body() const = 0;
    // Why it failed (empty on success).
    virtual const std::string& error() const = 0;
};

// The largest answer body a GET accepts, bytes.
inline constexpr size_t kMaxHttpBody = 1u << 20;

// Splits "http(s)://host:port/path"; false with `error` set when it is not one we can fetch.
bool ParseHttpUrl(const std::string& url, std::string& host, int& port, std::string& path,
                  std::string& error);

}  // namespace engine::sdk

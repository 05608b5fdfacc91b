// A small HTTP/1.0 GET that never blocks the frame: started once, then polled every frame.
#pragma once

#include <memory>
#include <string>

namespace engine::sdk {

// Only plain "http://" addresses with a numeric IPv4 host or "localhost" are accepted (no
// name lookups, which would block), with an optional port and path. The answer is read until
// the server closes the connection; bodies above 1 MiB are refused.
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

// Splits "http://host:port/path"; false with `error` set when it is not one we can fetch.
bool ParseHttpUrl(const std::string& url, std::string& host, int& port, std::string& path,
                  std::string& error);

}  // namespace engine::sdk

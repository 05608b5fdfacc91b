// The address check shared by every back-end's HTTP GET.
#include "engine/sdk/HttpGet.h"

#include <cstdlib>
#include <string_view>

namespace engine::sdk {

bool ParseHttpUrl(const std::string& url, std::string& host, int& port, std::string& path,
                  std::string& error) {
    std::string_view scheme;
    for (std::string_view s : {"http://", "https://"})
        if (url.starts_with(s)) scheme = s;
    if (scheme.empty()) {
        error = "only http:// and https:// addresses are supported: '" + url + "'";
        return false;
    }
    std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    for (char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            error = "the path may not hold spaces or control characters";
            return false;
        }
    port = scheme == "https://" ? 443 : 80;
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
    // Credentials in the address would end up in logs; a host is letters, digits, dots and dashes.
    bool hostOk = !host.empty();
    for (char c : host)
        hostOk = hostOk && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '.' || c == '-');
    if (!hostOk) {
        error = "bad host in '" + url + "'";
        return false;
    }
    return true;
}

}  // namespace engine::sdk

// Address checks and the hand-over to the platform opener behind Url::Open.
#include "engine/core/Url.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Longest address handed on; a feedback mail with its escaped body stays far below.
constexpr size_t kMaxUrlLength = 16384;

struct UrlState {
    std::function<bool(const std::string&, std::string&)> opener;
};

UrlState& State() {
    static UrlState s;
    return s;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&Url::Reset), true);

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why the address is refused, or empty when it is acceptable.
std::string RefusalReason(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlLength) return "the address is longer than 16384 characters";
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return "the address contains blanks or control characters";
    }
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "mailto:"))
        return url.size() > 7 ? std::string() : "the mail address is empty";
    else
        return "only http, https and mailto addresses are opened";
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return "the address has no host";
    return {};
}

}  // namespace

bool Url::IsAllowed(std::string_view url) {
    return RefusalReason(url).empty();
}

bool Url::Open(std::string_view url, std::string* error) {
    std::string reason = RefusalReason(url);
    std::string shown(url.substr(0, 200));
    if (!reason.empty()) {
        Log::Warning("[Url] refused to open \"" + shown + "\": " + reason);
        if (error) *error = reason;
        return false;
    }
    UrlState& s = State();
    const std::string address(url);
    std::string failure;
    bool ok = true;
    if (s.opener) {
        ok = s.opener(address, failure);
    } else {
        Log::Info("[Url] open " + shown);
        return true;
    }
    if (!ok) {
        Log::Warning("[Url] could not open \"" + shown + "\": " + failure);
        if (error) *error = failure;
        return false;
    }
    Log::Info("[Url] opened " + shown);
    return true;
}

void Url::SetOpener(std::function<bool(const std::string&, std::string&)> opener) {
    State().opener = std::move(opener);
}

void Url::Reset() {
    State() = UrlState{};
}

}  // namespace engine

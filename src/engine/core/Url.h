// Opening web and mail addresses through the platform (browser, mail client), refusing others.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Url {
  public:
    // Hands `url` to the platform. Only http://, https:// and mailto: addresses without control
    // characters are accepted; anything else is refused and logged. False (with the reason in
    // `error`) when refused or when the platform could not start the opener.
    static bool Open(std::string_view url, std::string* error = nullptr);
    // Whether Open would accept the address.
    static bool IsAllowed(std::string_view url);

    // The platform's opener (the back-end installs it: the desktop launcher, a new browser
    // tab). It gets only addresses that passed the check and returns false with a reason on
    // failure. Without one (headless runs and tests) addresses are only logged.
    static void SetOpener(std::function<bool(const std::string& url, std::string& error)> opener);

    // Back to log-only (also registered as a static reset).
    static void Reset();
};

}  // namespace engine

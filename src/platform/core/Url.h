// Opening web and mail addresses through the platform (browser, mail client), refusing others.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Url {
  public:
    // How addresses reach the platform.
    enum class Mode {
        LogOnly,  // headless runs and tests: the address is logged, nothing is started
        Desktop,  // the desktop launcher ("xdg-open"), started without a shell
    };

    // Hands `url` to the platform. Only http://, https:// and mailto: addresses without control
    // characters are accepted; anything else is refused and logged. False (with the reason in
    // `error`) when refused or when the platform could not start the opener.
    static bool Open(std::string_view url, std::string* error = nullptr);
    // Whether Open would accept the address.
    static bool IsAllowed(std::string_view url);

    static void SetMode(Mode mode);
    static Mode mode();
    // The program the desktop mode starts with the address as its only argument.
    static void SetDesktopLauncher(std::string program);
    // A platform opener that replaces the mode (the web front-end opens a new tab). It gets
    // only addresses that passed the check and returns false with a reason on failure.
    static void SetOpener(std::function<bool(const std::string& url, std::string& error)> opener);

    // Back to log-only with the default launcher (also registered as a static reset).
    static void Reset();
};

}  // namespace engine

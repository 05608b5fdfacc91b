// Locale-aware upper-casing of UTF-8 text. The back-end installs the implementation (ICU on the
// desktop and headless builds, the browser's rules on the web).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class TextCase {
  public:
    using UpperFunction = std::string (*)(std::string_view utf8, std::string_view localeCode);

    // Upper-cases `utf8` with the rules of the language whose code is `localeCode` ("tr", "de",
    // ...; empty for the language-neutral rules). Without an installed implementation only ASCII
    // letters change.
    static std::string Upper(std::string_view utf8, std::string_view localeCode);
    static void SetUpperFunction(UpperFunction fn);
    static bool HasLocaleRules();
};

}  // namespace engine

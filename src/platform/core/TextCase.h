// Upper-casing text for a language, with the platform's rules where it has them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class TextCase {
  public:
    using UpperCaser = std::function<std::string(std::string_view utf8, std::string_view language)>;

    // `utf8` in capitals under the rules of `language` (a tag such as "en", "tr", "vi"; empty
    // for no particular language). Uses the platform's caser when one is installed (a browser's
    // locale rules), else BuiltInUpper.
    static std::string ToUpper(std::string_view utf8, std::string_view language = {});
    // Replaces the platform caser; null restores the built-in rules.
    static void SetUpperCaser(UpperCaser caser);

    // The built-in rules: Latin (with Vietnamese), Greek and Cyrillic letters, "ß" as "SS", and
    // the dotted capital İ for a lower-case i in Turkish and Azerbaijani. Other characters,
    // and bytes that are not valid UTF-8, pass through unchanged.
    static std::string BuiltInUpper(std::string_view utf8, std::string_view language = {});
};

}  // namespace engine

// Locale-aware upper-casing through an installed implementation.
#include "engine/localization/TextCase.h"

namespace engine {
namespace {

TextCase::UpperFunction& Installed() {
    static TextCase::UpperFunction fn = nullptr;
    return fn;
}

}  // namespace

std::string TextCase::Upper(std::string_view utf8, std::string_view localeCode) {
    if (auto fn = Installed()) return fn(utf8, localeCode);
    std::string out(utf8);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void TextCase::SetUpperFunction(UpperFunction fn) {
    Installed() = fn;
}

bool TextCase::HasLocaleRules() {
    return Installed() != nullptr;
}

}  // namespace engine

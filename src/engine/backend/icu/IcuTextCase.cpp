// Upper-casing with ICU's full case mapping (Turkish dotted i, German sharp s...), installed for
// every native build before main runs.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/localization/TextCase.h"

namespace engine {
namespace {

std::string IcuUpper(std::string_view utf8, std::string_view localeCode) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::string code(localeCode);
    text.toUpper(code.empty() ? icu::Locale::getRoot() : icu::Locale(code.c_str()));
    std::string out;
    text.toUTF8String(out);
    return out;
}

[[maybe_unused]] const bool kInstalled = [] {
    TextCase::SetUpperFunction(&IcuUpper);
    return true;
}();

}  // namespace
}  // namespace engine

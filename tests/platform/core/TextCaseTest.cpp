// Upper-casing by language: the built-in rules and the platform hook.
#include "platform/core/TextCase.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares upper-cased text with expected strings, first from the built-in rules and then with a
// platform function in their place. BuiltInUpper applies the rules directly; ToUpper goes through
// the installed function, or the built-in rules when there is none.
TEST(TextCaseTest, BuiltInRulesCoverTheGamesScripts) {
    struct Case {
        const char* text;
        const char* language;
        const char* upper;
    };
    const Case cases[] = {
        {"play again", "en", "PLAY AGAIN"},
        {"straße", "de", "STRASSE"},
        {"ça va, élève", "fr", "ÇA VA, ÉLÈVE"},
        {"tiếng việt đẹp ơi ưa", "vi", "TIẾNG VIỆT ĐẸP ƠI ƯA"},
        {"привет ёж", "ru", "ПРИВЕТ ЁЖ"},
        {"istanbul ılık", "tr", "İSTANBUL ILIK"},
        {"istanbul", "en", "ISTANBUL"},
        {"zażółć łódź", "pl", "ZAŻÓŁĆ ŁÓDŹ"},
        {"γειά σας", "el", "ΓΕΙΆ ΣΑΣ"},
        {"日本 123 !", "ja", "日本 123 !"},
        {"", "en", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCase::BuiltInUpper(c.text, c.language), c.upper) << c.text;
}

TEST(TextCaseTest, InvalidUtf8PassesThroughUnchanged) {
    // The literals are split because b and B are hex digits and would extend the escape before
    // them. Invalid bytes stay while the letters around them change.
    const std::string bad = std::string("a\xC3") + "b\xFF" + "\xE2\x82";
    EXPECT_EQ(TextCase::BuiltInUpper(bad), std::string("A\xC3") + "B\xFF" + "\xE2\x82");
}

TEST(TextCaseTest, APlatformCaserReplacesTheBuiltInRulesUntilRemoved) {
    std::string seenLanguage;
    TextCase::SetUpperCaser([&](std::string_view text, std::string_view language) {
        seenLanguage = language;
        return "<" + std::string(text) + ">";
    });
    EXPECT_EQ(TextCase::ToUpper("abc", "tr"), "<abc>");
    EXPECT_EQ(seenLanguage, "tr");
    // Removed before seenLanguage, which the function captures by reference, goes out of scope.
    TextCase::SetUpperCaser(nullptr);
    EXPECT_EQ(TextCase::ToUpper("abc", "tr"), "ABC");
}

}  // namespace
}  // namespace engine

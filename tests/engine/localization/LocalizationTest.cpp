// The localization package: merged tables, fallbacks, language choice, notifications and
// locale-aware upper-casing.
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>

#include "../storage/TempFolder.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/localization/TextCase.h"

using namespace engine;

namespace {

constexpr const char* kTable =
    "Key,English,Vietnamese,Turkish,German\n"
    "Hello,Hello,Xin chào,Merhaba,Hallo\n"
    "OnlyEnglish,Only English,,,\n"
    "Street,street,,,Straße\n"
    "Island,island,,ada istasyonu,\n";

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Localization::Reset();
        Localization::LoadTableText(kTable, "test.csv");
    }
    void TearDown() override { Localization::Reset(); }
};

TEST_F(LocalizationTest, TranslatesInTheCurrentLanguageWithFallbacks) {
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Vietnamese"));
    EXPECT_EQ(Localization::Translate("Hello"), "Xin chào");
    LogCapture log;
    // Empty cell: English; unknown key: the key itself. Each is reported once.
    EXPECT_EQ(Localization::Translate("OnlyEnglish"), "Only English");
    EXPECT_EQ(Localization::Translate("OnlyEnglish"), "Only English");
    EXPECT_EQ(Localization::Translate("Nope"), "Nope");
    EXPECT_EQ(log.Count("\"OnlyEnglish\""), 1);
    EXPECT_EQ(log.Count("\"Nope\""), 1);
}

TEST_F(LocalizationTest, UnknownLanguageIsRefusedAndChangesNothing) {
    int calls = 0;
    auto sub = Localization::Subscribe([&] { ++calls; });
    LogCapture log;
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Klingon"));
}

TEST_F(LocalizationTest, FindsLanguagesByNameOrCode) {
    EXPECT_EQ(Localization::FindLanguage("vi"), "Vietnamese");
    EXPECT_EQ(Localization::FindLanguage("turkish"), "Turkish");
    EXPECT_EQ(Localization::FindLanguage("German"), "German");
    EXPECT_EQ(Localization::FindLanguage("xx"), "");
    EXPECT_EQ(Localization::Languages(),
              (std::vector<std::string>{"English", "Vietnamese", "Turkish", "German"}));
}

TEST_F(LocalizationTest, SubscribersHearChangesWhileTheirSubscriptionLives) {
    int a = 0, b = 0;
    LocalizationSubscription subA = Localization::Subscribe([&] { ++a; });
    {
        LocalizationSubscription subB = Localization::Subscribe([&] { ++b; });
        Localization::SetCurrentLanguage("German");
    }
    Localization::SetCurrentLanguage("Turkish");
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(LocalizationTest, AListenerMayEndItsOwnAndOthersSubscriptions) {
    int calls = 0;
    LocalizationSubscription second;
    LocalizationSubscription first = Localization::Subscribe([&] {
        ++calls;
        second.Reset();  // the second must not be called after this
    });
    second = Localization::Subscribe([&] { ++calls; });
    Localization::SetCurrentLanguage("German");
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalizationTest, LaterTablesAddLanguagesAndOverrideKeys) {
    Localization::LoadTableText("Key,Russian,English\nHello,Привет,Hi\n", "more.csv");
    EXPECT_EQ(Localization::Translate("Hello", "English"), "Hi");
    EXPECT_EQ(Localization::Translate("Hello", "Russian"), "Привет");
    EXPECT_EQ(Localization::Translate("Hello", "German"), "Hallo");  // kept from the first table
}

TEST_F(LocalizationTest, DamagedTableLoadsWhatItCanAndWarns) {
    LogCapture log;
    int keys = Localization::LoadTableText(
        "Key,English,,French\nShort,short\nLong,a,b,c,d,e\nBroken,\"never closed\n", "bad.csv");
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(Localization::Translate("Short", "French"), "short");  // missing column: English
    EXPECT_EQ(Localization::Translate("Long", "French"), "c");
    EXPECT_FALSE(Localization::HasKey("Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad.csv"));
    EXPECT_TRUE(log.Contains("never closed"));
    EXPECT_TRUE(log.Contains("more fields"));
    EXPECT_TRUE(log.Contains("no language name"));
}

TEST_F(LocalizationTest, LoadsEveryTableOfAContentFolder) {
    engine::testing::TempFolder root;
    std::filesystem::create_directories(root / "Localization");
    engine::testing::WriteText(root / "Localization" / "a.csv", "Key,English\nA,apple\n");
    engine::testing::WriteText(root / "Localization" / "b.csv", "Key,English\nB,ball\n");
    engine::testing::WriteText(root / "Localization" / "notes.txt", "Key,English\nC,cat\n");
    std::filesystem::path saved = Content::Root();
    Content::SetRoot(root.path());
    Localization::Reset();
    EXPECT_TRUE(Localization::LoadTables());
    Content::SetRoot(saved);
    EXPECT_EQ(Localization::Translate("A"), "apple");
    EXPECT_EQ(Localization::Translate("B"), "ball");
    EXPECT_FALSE(Localization::HasKey("C"));
}

TEST_F(LocalizationTest, MissingFolderWarnsAndKeysShowThemselves) {
    engine::testing::TempFolder root;
    std::filesystem::path saved = Content::Root();
    Content::SetRoot(root.path());
    Localization::Reset();
    LogCapture log;
    EXPECT_FALSE(Localization::LoadTables());
    Content::SetRoot(saved);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no translation table"));
    EXPECT_EQ(Localization::Translate("Text_Level_1"), "Text_Level_1");
}

struct UpperCase {
    const char* language;
    const char* text;
    const char* upper;
};

void PrintTo(const UpperCase& c, std::ostream* os) {
    *os << c.language;
}

class LocalizationUpperTest : public LocalizationTest,
                              public ::testing::WithParamInterface<UpperCase> {};

TEST_P(LocalizationUpperTest, UpperCasesWithTheLanguagesRules) {
    ASSERT_TRUE(TextCase::HasLocaleRules());
    ASSERT_TRUE(Localization::SetCurrentLanguage(GetParam().language));
    EXPECT_EQ(Localization::ToUpper(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizationUpperTest,
                         ::testing::Values(UpperCase{"Turkish", "istasyon ılık", "İSTASYON ILIK"},
                                           UpperCase{"English", "istasyon", "ISTASYON"},
                                           UpperCase{"German", "Straße", "STRASSE"},
                                           UpperCase{"Vietnamese", "xin chào", "XIN CHÀO"}),
                         [](const ::testing::TestParamInfo<UpperCase>& p) {
                             return std::string(p.param.language);
                         });

}  // namespace

// Url::Open: only web and mail addresses pass, headless runs log, the platform opener gets the
// checked addresses and its failure is reported.
#include "engine/core/Url.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(UrlTest, OnlyHttpHttpsAndMailtoAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://store.example.com/app/id123", true},
        {"HTTP://example.com", true},
        {"mailto:team@example.com?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"mailto:", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Url::IsAllowed(c.url), c.ok) << c.url;
}

TEST(UrlTest, HeadlessModeLogsAndRefusalsAreLogged) {
    World world;
    LogCapture logs;
    std::string error;
    EXPECT_TRUE(Url::Open("https://example.com/x", &error));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Url] open https://example.com/x"));
    EXPECT_FALSE(Url::Open("ftp://example.com", &error));
    EXPECT_EQ(error, "only http, https and mailto addresses are opened");
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "refused to open \"ftp://example.com\""));
}

TEST(UrlTest, APlatformOpenerGetsOnlyCheckedAddressesAndReportsItsFailures) {
    World world;
    LogCapture logs;
    std::vector<std::string> opened;
    Url::SetOpener([&](const std::string& u, std::string& error) {
        opened.push_back(u);
        if (u.find("fail") != std::string::npos) {
            error = "no browser";
            return false;
        }
        return true;
    });
    EXPECT_TRUE(Url::Open("mailto:a@example.com"));
    EXPECT_FALSE(Url::Open("data:text/html,x"));
    std::string error;
    EXPECT_FALSE(Url::Open("https://example.com/fail", &error));
    EXPECT_EQ(error, "no browser");
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "could not open \"https://example.com/fail\""));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"mailto:a@example.com", "https://example.com/fail"}));
    // Reset goes back to logging only.
    Url::Reset();
    opened.clear();
    EXPECT_TRUE(Url::Open("https://example.com/y"));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace engine

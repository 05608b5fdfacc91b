// Url::Open: only web and mail addresses pass, headless runs log, the desktop launcher is
// started without a shell and its failure is reported.
#include "platform/core/Url.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// Checks addresses against the accepted schemes, then follows Url::Open on its three ways out:
// refused, logged, or handed to the installed opener. The check comes before the opener. A refusal
// or an opener's failure returns false, with a warning in the log and the reason in the error
// string when one is given.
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
    // No opener is installed here, so logging counts as success.
    EXPECT_TRUE(Url::Open("https://example.com/x", &error));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "[Url] open https://example.com/x"));
    EXPECT_FALSE(Url::Open("ftp://example.com", &error));
    EXPECT_EQ(error, "only http, https and mailto addresses are opened");
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "refused to open \"ftp://example.com\""));
}

TEST(UrlTest, DesktopModeStartsTheLauncherAndReportsOneThatCannotStart) {
    World world;
    LogCapture logs;
    Url::SetMode(Url::Mode::Desktop);
    Url::SetDesktopLauncher("true");
    std::string error;
    EXPECT_TRUE(Url::Open("https://example.com", &error)) << error;
    Url::SetDesktopLauncher("/nonexistent/launcher");
    EXPECT_FALSE(Url::Open("https://example.com", &error));
    EXPECT_NE(error.find("cannot start /nonexistent/launcher"), std::string::npos) << error;
    // A platform opener takes over from the mode.
    std::vector<std::string> opened;
    Url::SetOpener([&](const std::string& u, std::string&) {
        opened.push_back(u);
        return true;
    });
    EXPECT_TRUE(Url::Open("mailto:a@example.com"));
    EXPECT_FALSE(Url::Open("data:text/html,x"));
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:a@example.com"}));
    Url::Reset();
    EXPECT_EQ(Url::mode(), Url::Mode::LogOnly);
}

}  // namespace
}  // namespace engine

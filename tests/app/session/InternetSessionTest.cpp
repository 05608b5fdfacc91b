// The network going away and coming back in the assembled game: the no-connection popup, its
// retry and close, and the ads that return with the network.
#include "PlayerSession.h"

#include "app/ServiceOptions.h"
#include "engine/localization/Localization.h"
#include "engine/sdk/SdkPanels.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIToast.h"

namespace session_testing {
namespace {

constexpr const char* kRetry = "UI/Internet/Card/Retry";
constexpr const char* kToastText = "UI/Toast/Holder/Strip/Message";

using InternetSession = PlayerSessionTest;

TEST_F(InternetSession, PopupRetriesVisiblyClosesOnBackAndTheBannerReturnsWithTheNetwork) {
    // The network drops once the ads have started, before the banner's first load.
    ASSERT_TRUE(game->WaitUntil([] { return AdsManager::isInit; }, 5.0));
    app::HandleServiceKey("F9");  // the desktop build's network switch
    game->Advance(5.0);
    EXPECT_FALSE(engine::sdk::AdBannerVisible());
    ASSERT_TRUE(game->ReachFirstLevel());

    // A hint needs the network: the popup opens with its retry.
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Hint"));
    ASSERT_TRUE(game->WaitShown(kRetry, 2.0));
    game->Advance(4.0);  // the first notice goes
    // Retry while still offline says so, and the popup stays.
    ASSERT_TRUE(game->Tap(kRetry));
    ASSERT_TRUE(game->WaitShown("UI/Toast/Holder/Strip", 1.0));
    EXPECT_EQ(game->TextOf(kToastText),
              UIToast::SplitLines(engine::Localization::Translate("NoInternet_StillOffline"), 36));
    EXPECT_TRUE(game->Active(kRetry));
    // The back key puts it away.
    game->Back();
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Internet/Card"); }, 2.0));

    // Back online: retry closes the popup and the banner loads.
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Hint"));
    ASSERT_TRUE(game->WaitShown(kRetry, 2.0));
    app::HandleServiceKey("F9");
    ASSERT_TRUE(game->Tap(kRetry));
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Internet/Card"); }, 2.0));
    EXPECT_TRUE(game->WaitUntil([] { return engine::sdk::AdBannerVisible(); }, 5.0));
}

}  // namespace
}  // namespace session_testing

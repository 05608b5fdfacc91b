// The ads facade: the one place the game asks for advertisements. It decides whether an
// interstitial may be shown (time since the last one, level reached, a rewarded video just
// watched, removed ads), hands requests to the network adapter of the build, starts the
// network's initialisation, and records and announces every ad status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/serialize/Reflect.h"
#include "game/data/Notification.h"

namespace engine {
class Button;
}
class UIToggle;
class UserData;
struct GameConfig;

// Result or status of an ad request.
enum class AdEvent : std::int32_t {
    Fail = -1,
    Load = 0,
    Offer = 1,
    Show = 2,
    Success = 3,
    Click = 4,
    Close = 5,
    Cancel = 6,
    NotInternet = 7,
    NotAvailable = 8,
    NotTimeToShow = 9,
};
enum class AdType : std::int32_t { Interstitial = 0, VideoReward = 1, Banner = 2 };
// The ad network of the build.
enum class AdMobile : std::int32_t { ADMOD = 0, IRONSOURCE = 1, MAX = 2 };

PW_ENUM_NAMES(AdEvent, {"Fail", -1}, {"Load", 0}, {"Offer", 1}, {"Show", 2}, {"Success", 3},
              {"Click", 4}, {"Close", 5}, {"Cancel", 6}, {"NotInternet", 7}, {"NotAvailable", 8},
              {"NotTimeToShow", 9});
PW_ENUM_NAMES(AdType, {"Interstitial", 0}, {"VideoReward", 1}, {"Banner", 2});
PW_ENUM_NAMES(AdMobile, {"ADMOD", 0}, {"IRONSOURCE", 1}, {"MAX", 2});

using AdCallback = std::function<void(AdEvent)>;

class AdsManager : public engine::Behaviour {
  public:
    // Settings (scene data).
    AdMobile adNetWork = AdMobile::ADMOD;
    bool initAtStart = true;
    engine::Ref<engine::Button> interstitialButton;  // test button: TestInterstitial
    engine::Ref<engine::Button> videoRewarded;       // test button: TestVideoReward
    engine::Ref<UIToggle> isRemoveAds;               // test toggle: can switch ads off

    static void Fields(engine::FieldList<AdsManager>& f);

    // Shared state for the whole run (never saved; cleared with the world).
    static AdsManager* instance();
    static inline bool isInit = false;
    static inline bool isAdShowing = false;
    static inline bool latestAdsIsReward = false;
    static inline bool isShowCheckAOA = false;
    static inline float TotalTimePlay = 0;
    static inline int TotalSuccess = 0;
    static engine::sdk::WallTime LastTimeShowAd();
    static void SetLastTimeShowAd(engine::sdk::WallTime t);
    // Notified with (type, event, placement, item) on every SetStatus.
    static inline Notification<AdType, AdEvent, const std::string&, const std::string&>
        OnStateChanged;
    static AdType currentType();
    static AdEvent currentEvent();
    static const std::string& currentPlacement();
    static const std::string& currentItem();

    static AdMobile AdNetwork();
    static std::shared_ptr<UserData> userData();
    static GameConfig* gameConfig();
    static bool IsRemoveAds();
    static bool IsTimeToShowAds();
    static bool InterstitialIsReady();
    static bool VideoRewaredIsReady();
    static bool IsConnected();

    // Shows an interstitial if the rules allow; exactly one AdEvent reaches `onSuccess`
    // (except on the ADMOD network, which only logs).
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, bool userWanted);
    static void ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                                const std::string& itemId);
    static void InterLoad();
    static void RewardLoad();
    // The banner again, when it could not load before (the network was away).
    static void BannerLoad();
    static void Init();
    static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                          const std::string& itemId);
    static void DestroyBanner();
    static void UpdateBannerArea();
    static void ShowNoticeOnLoading();
    static void ShowNoticeOnFail(AdEvent adEvent);

    void TestInterstitial();
    void TestVideoReward();
    void DataManager_OnLoaded();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();
};

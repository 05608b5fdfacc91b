// The routing of the game's screens: bus events open and close the panels; the splash's loading
// bar runs after the data is loaded (with the app-open advertisement over it on later starts);
// an interstitial follows the settings and language panels; the network is probed every few
// levels and when the app regains focus after being offline.
#pragma once

#include "engine/sequence/Sequence.h"
#include "game/foundation/EventDispatcher.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIListLevel.h"
#include "game/ui/UIPopupHint.h"
#include "game/ui/UIPopupLanguage.h"
#include "game/ui/UIPopupRate.h"
#include "game/ui/UIPopupVictory.h"
#include "game/ui/UISetting.h"
#include "game/ui/UISplash.h"

class GameUIManager : public engine::Behaviour {
  public:
    // The panels (scene fields "UIListLevel", "UISetting", ... as in the scene files).
    engine::Ref<UIListLevel> uiListLevel;
    engine::Ref<UISetting> uiSetting;
    engine::Ref<UIPopupRate> uiPopupRate;
    engine::Ref<UIAnimation> uiPopupInternet;
    engine::Ref<UIPopupLanguage> uiPopupLanguage;
    engine::Ref<UIPopupVictory> uiPopupVictory;
    engine::Ref<UIPopupHint> uiPopupHint;
    engine::Ref<UIDailyReward> uiDailyReward;
    engine::Ref<UISplash> uiSplash;
    engine::Ref<engine::GameObject> btnShowHideUI;

    int countdownCheckInternet = 0;
    bool internetConnection = true;
    bool isSplashLoading = false;
    float minPercent = 0, maxPercent = 1;
    float time = 0;           // share of the loading time gone
    float totalLoadTime = 0;  // seconds
    bool aoaIsShowing = false;

    static constexpr const char* kFirstOpenKey = "isFirstOpen";

    static void Fields(engine::FieldList<GameUIManager>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

    void ShowInterPopup();
    void HideSplash(bool force);
    engine::Sequence ShowAOAInTime(float timeStart);

    // Bus handlers.
    void ShowListLevelHandle(const EventParam&);
    void HideListLevelHandle(const EventParam&);
    void ShowSettingHandle(const EventParam&);
    void HideSettingHandle(const EventParam&);
    void InitLevelHandler(const EventParam&);
    void InternetConnectionHandler(const EventParam& online);
    void ShowLanguageHandle(const EventParam&);
    void HideLanguageHandle(const EventParam&);
    void FinishLevelHandler(const EventParam& level);
    void HintTextContentHandler(const EventParam& index);
    void OpenDailyHandle(const EventParam&);

  private:
    template <class F>
    void ForEachRegistration(F&& f);
    void OnDataLoaded();
    void ScheduleInterPopup();
    // The rating popup, shown once the victory popup it follows has finished coming in.
    engine::Sequence ShowRateAfterVictory();
    // Whether a registered panel of `like`'s kind (screen or popup) is animating in.
    static bool PanelAnimatesIn(const UIAnimation& like);
};

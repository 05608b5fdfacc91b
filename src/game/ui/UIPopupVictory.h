// The victory popup: the level's win text, the celebration (haptic pulse, confetti, clapping)
// and the button to the next level. After the last level it says that every level is done and
// its button opens the level grid.
#pragma once

#include <memory>
#include <string>

#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/levelflow/Level.h"
#include "game/ui/UICore.h"

class UIPopupVictory : public UICore {
  public:
    // Text key shown instead of the win text after the last level.
    static constexpr const char* kAllDoneKey = "AllDone";
    // Label key of the button after the last level, where it opens the level grid.
    static constexpr const char* kToLevelsKey = "ToLevels";

    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::Button> btnAddBraindAds;
    engine::Ref<engine::Text> txtVictory;
    std::string stringLanguage;
    int brainPointAds = 0;   // nothing assigns it
    int brainPointHint = 0;  // not used here
    std::shared_ptr<UserData> userData;

    static void Fields(engine::FieldList<UIPopupVictory>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    using UICore::Show;
    void Show(Level* level);
    void Hide() override;
    void HandleShowAdsAddBrainPoint();
    void AddBrainPoint();
    // The win text key of the stage at catalogue index `index`.
    static std::string WinKey(int index);
    bool allLevelsDone() const { return allDone_; }

  private:
    void Refresh();
    void Next();
    // The button's label says what the button does: the next level, or the level grid.
    void LabelNextButton();
    engine::LocalizationSubscription subscription_;
    bool allDone_ = false;
    std::string nextLabelKey_;  // the label key the scene gave the button
};

// The hint popup: the localized text of the hint the level has just shown.
#pragma once

#include <string>

#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UICore.h"

class UIPopupHint : public UICore {
  public:
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Text> txtVictory;  // the hint text
    std::string stringLanguage;            // the text key shown

    static void Fields(engine::FieldList<UIPopupHint>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Shows the popup with the current stage's hint number `index` (0 for the first).
    using UICore::Show;
    void Show(int index);
    // The text key of hint `index` of the stage named `stageName`.
    static std::string HintKey(const std::string& stageName, int index);

  private:
    void Refresh();
    engine::LocalizationSubscription subscription_;
};

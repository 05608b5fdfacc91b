// The rating popup.
#include "game/ui/UIPopupRate.h"

#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"

void UIPopupRate::Fields(engine::FieldList<UIPopupRate>& f) {
    f.Inherit<UICore>();
    f.Add("stars", &UIPopupRate::stars)
        .Add("spr", &UIPopupRate::spr)
        .Add("inAppReviewClient", &UIPopupRate::inAppReviewClient);
}

PW_REGISTER_COMPONENT(UIPopupRate);
PW_SCENE_ACTION_INT(UIPopupRate, "Rate", [](UIPopupRate& r, int star) { r.Rate(star); });

void UIPopupRate::Rate(int star) {
    for (size_t i = 0; i < stars.size(); ++i) {
        size_t look = static_cast<int>(i) < star ? 1 : 0;
        if (engine::UIImage* image = stars[i].get(); image && look < spr.size())
            image->SetSprite(spr[look]);
    }
    SaveActivityTime(true);
    engine::Ref<UIPopupRate> self(this);
    engine::Tweens::DelayedCall(
        0.5f,
        [self, star] {
            UIPopupRate* popup = self.get();
            if (!popup) return;
            if (star == 5)
                if (InAppReviewClient* review = popup->inAppReviewClient.get())
                    review->StartRequestReview();
            popup->Hide();
        },
        true);
}

void UIPopupRate::SaveActivityTime(bool isFinish) {
    if (!isFinish) return;
    engine::Prefs::SetInt(kRateKey, 1);
    engine::Prefs::Save();
}

// The five-star rating popup: any star stores that the player has rated; five stars ask the
// store for an in-app review.
#pragma once

#include <vector>

#include "engine/ui/Graphic.h"
#include "game/services/InAppReviewClient.h"
#include "game/ui/UICore.h"

class UIPopupRate : public UICore {
  public:
    // The preferences key set to 1 once the player has tapped a star.
    static constexpr const char* kRateKey = "rate";

    std::vector<engine::Ref<engine::UIImage>> stars;
    std::vector<engine::ContentId> spr;  // [0] unlit, [1] lit
    engine::Ref<InAppReviewClient> inAppReviewClient;

    static void Fields(engine::FieldList<UIPopupRate>& f);

    // A tap on star `star` (1 to 5).
    void Rate(int star);
    void SaveActivityTime(bool isFinish);
};

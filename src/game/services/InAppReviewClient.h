// Asks the platform's in-app review API to show the store's rating sheet.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/sdk/InAppReview.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"

class InAppReviewClient : public engine::Behaviour {
  public:
    std::shared_ptr<engine::sdk::IInAppReview> reviewManager;
    std::shared_ptr<engine::sdk::PlayReviewInfo> playReviewInfo;

    static void Fields(engine::FieldList<InAppReviewClient>&) {}

    // Runs the request-then-launch sequence on this component.
    void StartRequestReview();
    bool requestRunning() const { return running_; }

  private:
    static engine::Sequence RequestReview(InAppReviewClient* self);
    bool running_ = false;
};

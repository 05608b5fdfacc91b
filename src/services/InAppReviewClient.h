// Asks the platform's in-app review API to show the store's rating sheet.
#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/sdk/InAppReview.h"
#include "platform/sequence/Sequence.h"
#include "platform/serialize/Reflect.h"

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

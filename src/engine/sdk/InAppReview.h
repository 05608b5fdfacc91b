// The in-app review API as the game needs it: request a review flow (error code 0 = none, and a
// token), then launch it with the token. The stand-in shows a small rating sheet.
#pragma once

#include <functional>
#include <memory>

namespace engine::sdk {

enum class ReviewErrorCode {
    NoError = 0,
    PlayStoreNotFound = 1,
    NoActiveNetwork = 2,
    ErrorRequestingFlow = 3,
    ErrorLaunchingFlow = 4
};

// The review-flow token of one request.
struct PlayReviewInfo {
    int requestNumber = 0;
};

class IInAppReview {
  public:
    virtual ~IInAppReview() = default;
    // Answers in a later frame.
    virtual void RequestReviewFlow(
        std::function<void(ReviewErrorCode, std::shared_ptr<PlayReviewInfo>)> done) = 0;
    // Answers once the flow has ended (the sheet was closed); the game learns no rating.
    virtual void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info,
                                  std::function<void(ReviewErrorCode)> done) = 0;
};

class InAppReview {
  public:
    static IInAppReview& Sdk();
    static void Install(IInAppReview* sdk);
    static void Reset();
};

}  // namespace engine::sdk

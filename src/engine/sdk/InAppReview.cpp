// The in-app review stand-in: the request needs the network, the launch shows the sheet.
#include "engine/sdk/InAppReview.h"

#include "engine/core/Application.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine::sdk {
namespace {

class SheetReview final : public IInAppReview {
  public:
    void RequestReviewFlow(
        std::function<void(ReviewErrorCode, std::shared_ptr<PlayReviewInfo>)> done) override {
        const int number = ++requests_;
        SdkRuntime::After(0, [done = std::move(done), number] {
            if (!done) return;
            if (Reachability::IsOffline()) return done(ReviewErrorCode::NoActiveNetwork, nullptr);
            done(ReviewErrorCode::NoError,
                 std::make_shared<PlayReviewInfo>(PlayReviewInfo{number}));
        });
    }
    void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info,
                          std::function<void(ReviewErrorCode)> done) override {
        if (!info) {
            SdkRuntime::After(0, [done = std::move(done)] {
                if (done) done(ReviewErrorCode::ErrorLaunchingFlow);
            });
            return;
        }
        OpenReviewSheet(Application::productName(), [done = std::move(done)](int) {
            if (done) done(ReviewErrorCode::NoError);
        });
    }
    void Reset() { requests_ = 0; }

  private:
    int requests_ = 0;
};

SheetReview g_standIn;
IInAppReview* g_sdk = &g_standIn;

}  // namespace

IInAppReview& InAppReview::Sdk() {
    return *g_sdk;
}

void InAppReview::Install(IInAppReview* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void InAppReview::Reset() {
    g_standIn.Reset();
}

}  // namespace engine::sdk

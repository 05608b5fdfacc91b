// The review request sequence.
#include "game/services/InAppReviewClient.h"

PW_REGISTER_COMPONENT(InAppReviewClient);

namespace {
// The review API is owned by the platform; the client holds it per request.
std::shared_ptr<engine::sdk::IInAppReview> NewReviewManager() {
    return std::shared_ptr<engine::sdk::IInAppReview>(&engine::sdk::InAppReview::Sdk(),
                                                      [](engine::sdk::IInAppReview*) {});
}
}  // namespace

void InAppReviewClient::StartRequestReview() {
    // A second request while one runs would open a second sheet; the player sees one.
    if (running_) return;
    StartSequence(RequestReview(this));
}

engine::Sequence InAppReviewClient::RequestReview(InAppReviewClient* self) {
    self->running_ = true;
    self->reviewManager = NewReviewManager();
    struct Answer {
        bool done = false;
        engine::sdk::ReviewErrorCode error = engine::sdk::ReviewErrorCode::NoError;
        std::shared_ptr<engine::sdk::PlayReviewInfo> info;
    };
    auto request = std::make_shared<Answer>();
    self->reviewManager->RequestReviewFlow(
        [request](engine::sdk::ReviewErrorCode e, std::shared_ptr<engine::sdk::PlayReviewInfo> i) {
            request->error = e;
            request->info = std::move(i);
            request->done = true;
        });
    // Named waits: GCC 12 destroys a temporary awaiter that captures a shared_ptr a second time
    // when the coroutine ends, which freed the answer twice.
    engine::Until answered{[request] { return request->done; }};
    co_await answered;
    if (request->error != engine::sdk::ReviewErrorCode::NoError) {
        self->running_ = false;
        co_return;
    }
    self->playReviewInfo = request->info;
    auto launch = std::make_shared<bool>(false);
    self->reviewManager->LaunchReviewFlow(
        self->playReviewInfo, [launch](engine::sdk::ReviewErrorCode) { *launch = true; });
    engine::Until launched{[launch] { return *launch; }};
    co_await launched;
    self->playReviewInfo = nullptr;
    self->running_ = false;
}

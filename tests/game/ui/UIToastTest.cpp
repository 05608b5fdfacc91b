// UIToast: line splitting, the slide in and out on game time, the same-message rule, the
// cross-fade of a new notice, Loading notices, empty messages and a missing toast.
#include "game/ui/UIToast.h"

#include "UiGameKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;
using AnimStatus = UIAnimation::UIAnimStatus;

TEST(UIToastTextTest, LongMessagesSplitAtTheFirstKindOfSeparatorFound) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // 40 units with two ". ": three lines.
        {"Tap here. Then drag it. Then let it go!!", "Tap here.\nThen drag it.\nThen let it go!!"},
        // 36 units or fewer: never split.
        {"Short. Sweet. Simple. Done. Ok. Yes", "Short. Sweet. Simple. Done. Ok. Yes"},
        {"Oops... Don't do that! Touching...!", "Oops... Don't do that! Touching...!"},
        // "... " comes before "! " in the order: only it is replaced.
        {"Wait... You found it! Now try the next one...",
         "Wait...\nYou found it! Now try the next one..."},
        {"Great...! You did it...! Keep going on and on",
         "Great...!\nYou did it...!\nKeep going on and on"},
        {"No separators in this rather long message at all",
         "No separators in this rather long message at all"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIToast::SplitLines(c.in, 36), c.out) << c.in;
    // Length counts UTF-16 units: accents are one, characters beyond the basic plane two.
    EXPECT_EQ(UIToast::Utf16Length("Ça va"), 5);
    EXPECT_EQ(UIToast::Utf16Length("\xF0\x9F\x8E\x89!"), 3);
    EXPECT_EQ(UIToast::Trim(" \t Hi there\n \xC2\xA0"), "Hi there");
}

class UIToastTest : public uitest::UiGameWorld {
  protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        GameObject* root = GameObject::Create("Toast", canvasObject->transform());
        uitest::AddRect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* blocker = GameObject::Create("Blocker", root->transform());
        uitest::AddRect(blocker, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* holder = GameObject::Create("Holder", root->transform());
        uitest::AddRect(holder, {0.5f, 1}, {0.5f, 1}, {0, -40}, {960, 150}, {0.5f, 1});
        GameObject* marker = GameObject::Create("StartMarker", holder->transform());
        uitest::AddRect(marker, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 320}, {10, 10});
        GameObject* strip = GameObject::Create("Strip", holder->transform());
        uitest::AddRect(strip, {0.5f, 1}, {0.5f, 1}, {0, 0}, {960, 150}, {0.5f, 1});
        strip->AddComponent<engine::UIImage>();
        GameObject* icon = GameObject::Create("Icon", strip->transform());
        GameObject* message = GameObject::Create("Message", strip->transform());

        toast = root->AddComponent<UIToast>();
        toast->mainTransform = root->GetComponent<RectTransform>();
        toast->contentTransform = strip->GetComponent<RectTransform>();
        toast->contentStartPos = marker->GetComponent<RectTransform>();
        toast->contents = strip->AddComponent<engine::CanvasGroup>();
        toast->horizontalLayoutGroup = strip->AddComponent<engine::HorizontalLayoutGroup>();
        toast->closeButton = strip->AddComponent<engine::Button>();
        auto* fitter = strip->AddComponent<engine::ContentSizeFitter>();
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        toast->grids.push_back(fitter);
        toast->message = message->AddComponent<engine::Text>();
        toast->iconImage = icon->AddComponent<engine::UIImage>();
        toast->deActive = blocker;
        toast->iconNotification = {"icons/info"};
        toast->iconError = {"icons/error"};
        toast->iconUnlock = {"icons/unlock"};
        toast->iconLoading = {"icons/loading"};
        world.Step();
    }
    Vector2 stripPosition() const { return toast->contentTransform->anchoredPosition(); }
    bool stripShown() const { return toast->contentTransform->gameObject()->activeSelf(); }
    std::string text() const { return toast->message->text; }

    UIToast* toast = nullptr;
};

TEST_F(UIToastTest, NoticeSlidesInStaysThreeSecondsOfGameTimeAndSlidesOut) {
    EXPECT_FALSE(stripShown());
    UIToast::ShowNotice("  Level unlocked  ");
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsAnimationShow);
    EXPECT_EQ(stripPosition(), (Vector2{0, 320}));
    EXPECT_EQ(UIToast::toastType(), UIToast::ToastType::Notification);
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    EXPECT_EQ(stripPosition(), (Vector2{0, 0}));
    EXPECT_EQ(text(), "Level unlocked");
    EXPECT_EQ(toast->iconImage->sprite.id, "icons/info");
    EXPECT_EQ(toast->contents->alpha, 1);
    EXPECT_TRUE(toast->horizontalLayoutGroup->enabled());
    EXPECT_FALSE(toast->deActive->activeSelf());
    // The countdown stands still while the game is paused.
    world.SetTimeScale(0);
    world.RunFor(5);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    world.SetTimeScale(1);
    world.RunFor(2.5);
    EXPECT_TRUE(stripShown());
    world.RunFor(0.8);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsHide);
    EXPECT_FALSE(stripShown());
}

TEST_F(UIToastTest, SameMessageWhileShownOnlyExtendsTheTime) {
    UIToast::ShowNotice("Hello");
    world.RunFor(2);
    LogCapture logs;
    UIToast::ShowNotice("Hello ");
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Sample mes... return"));
    EXPECT_NEAR(UIToast::elapsedTime(), 3, 1e-6f);
    world.RunFor(2);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    EXPECT_EQ(stripPosition(), (Vector2{0, 0}));
    world.RunFor(1.5);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsHide);
}

TEST_F(UIToastTest, NewMessageWhileShownCrossFadesInPlace) {
    UIToast::ShowError("First");
    world.RunFor(0.5);
    EXPECT_EQ(toast->iconImage->sprite.id, "icons/error");
    UIToast::ShowNotice("Second");
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    world.RunFor(0.1);
    EXPECT_EQ(text(), "First");
    EXPECT_LT(toast->contents->alpha, 1);
    world.RunFor(0.4);
    EXPECT_EQ(text(), "Second");
    EXPECT_EQ(toast->contents->alpha, 1);
    EXPECT_EQ(stripPosition(), (Vector2{0, 0}));
    EXPECT_NEAR(UIToast::elapsedTime(), 3 - 0.5, 0.05);
}

TEST_F(UIToastTest, LoadingNoticeBlocksInputAndOnlyTheCloseButtonEndsIt) {
    UIToast::ShowLoading("Loading...", 10);
    EXPECT_TRUE(toast->deActive->activeSelf());
    EXPECT_EQ(toast->iconImage->sprite.id, "icons/loading");
    world.RunFor(0.5);
    toast->Close();
    world.RunFor(1);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    toast->closeButton->Press();
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsHide);
    EXPECT_FALSE(toast->deActive->activeSelf());
    // Close works on the other kinds.
    UIToast::ShowNotice("Hi");
    world.RunFor(0.5);
    toast->Close();
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsHide);
}

TEST_F(UIToastTest, EmptyMessageSlidesInFadedOut) {
    UIToast::ShowNotice("");
    world.RunFor(0.3);
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsShow);
    EXPECT_EQ(toast->contents->alpha, 0);
    EXPECT_FALSE(toast->horizontalLayoutGroup->enabled());
}

TEST_F(UIToastTest, ShowDuringTheSlideOutReplacesTheTextButTheStripStillHides) {
    UIToast::Show("Going", {}, UIToast::ToastType::Notification, 1.0f);
    world.RunFor(1.05);  // the countdown has just ended: the strip slides out
    ASSERT_TRUE(stripShown());
    ASSERT_GT(stripPosition().y, 0);
    UIToast::ShowNotice("Coming");
    world.RunFor(0.4);
    EXPECT_EQ(text(), "Coming");
    EXPECT_EQ(UIToast::Status(), AnimStatus::IsHide);
    EXPECT_FALSE(stripShown());
}

TEST_F(UIToastTest, UnlockUsesTheGivenIconAndTestCyclesItsMessages) {
    UIToast::ShowUnlock("New level", engine::ContentId{"icons/star"});
    EXPECT_EQ(toast->iconImage->sprite.id, "icons/star");
    EXPECT_EQ(UIToast::IconUnlock().id, "icons/unlock");
    for (int i = 0; i < 7; ++i)
        toast->Test();
    EXPECT_EQ(toast->indexTest, 0);
    toast->Test();
    world.RunFor(0.5);
    EXPECT_EQ(text(), "With music we are the one!");
}

TEST_F(UIToastTest, WithoutAToastTheEntryPointsWarn) {
    engine::DestroyImmediate(toast->gameObject());
    LogCapture logs;
    UIToast::ShowNotice("Anyone?");
    UIToast::Hide(true);
    EXPECT_EQ(logs.Count("[UIToast]  instance NULL"), 2);
    EXPECT_TRUE(UIToast::IconError().empty());
}

}  // namespace

// The debug popup: values survive a restart and a bad entry stores nothing.
#include "game/services/PopupTestVarriable.h"

#include "ServicesFixture.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Graphic.h"

namespace {

class PopupTestVarriableTest : public services_testing::ServicesFixture {
  protected:
    PopupTestVarriable* Open() {
        auto* go = engine::GameObject::Create("PopupTestVarriable");
        go->SetActive(false);
        auto* popup = go->AddComponent<PopupTestVarriable>();
        auto entry = [&](const char* name) {
            return engine::GameObject::Create(name, go->transform())->AddComponent<engine::Text>();
        };
        popup->maxDelay = entry("Max");
        popup->bannerDelay = entry("Banner");
        popup->interDelay = entry("Inter");
        popup->rewardDelay = entry("Reward");
        go->SetActive(true);
        world->Step();  // the first frame shows the stored values
        return popup;
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t->text; }
    void Restart() {
        TearDown();
        engine::DataFolder::SetOverride(data.path());
        engine::Prefs::ResetForTests();
        world.emplace();
    }
};

TEST_F(PopupTestVarriableTest, FirstLaunchShowsZerosAndSavedValuesComeBackAfterARestart) {
    PopupTestVarriable* popup = Open();
    EXPECT_EQ(Text(popup->maxDelay), "0");
    EXPECT_EQ(Text(popup->rewardDelay), "0");
    popup->maxDelay->SetText("1.5");
    popup->bannerDelay->SetText("3");
    popup->interDelay->SetText("4");
    popup->rewardDelay->SetText("5");
    popup->SaveVarriable();
    Restart();
    popup = Open();
    EXPECT_EQ(Text(popup->maxDelay), "1.5");
    EXPECT_EQ(Text(popup->bannerDelay), "3");
    EXPECT_EQ(Text(popup->interDelay), "4");
    EXPECT_EQ(Text(popup->rewardDelay), "5");
    EXPECT_FLOAT_EQ(popup->maxDelaySecond, 1.5f);
}

TEST_F(PopupTestVarriableTest, EntryThatIsNotANumberStopsThereAndStoresNothing) {
    PopupTestVarriable* popup = Open();
    popup->maxDelay->SetText("2.5");
    popup->bannerDelay->SetText("2,5");  // not a number here
    popup->interDelay->SetText("7");
    popup->rewardDelay->SetText("8");
    popup->SaveVarriable();
    EXPECT_FLOAT_EQ(popup->maxDelaySecond, 2.5f);  // parsed before the bad entry
    EXPECT_FLOAT_EQ(popup->interDelaySecond, 0);   // after it: untouched
    EXPECT_FALSE(engine::Prefs::HasKey("maxDelaySecond"));
}

TEST_F(PopupTestVarriableTest, StepButtonsChangeAnEntryByHalfSecondsAndNeverBelowZero) {
    PopupTestVarriable* popup = Open();
    popup->StepEntry(2, PopupTestVarriable::kStepSeconds);
    popup->StepEntry(2, PopupTestVarriable::kStepSeconds);
    popup->StepEntry(0, -PopupTestVarriable::kStepSeconds);
    popup->bannerDelay->SetText("oops");
    popup->StepEntry(1, PopupTestVarriable::kStepSeconds);
    EXPECT_EQ(Text(popup->interDelay), "1");
    EXPECT_EQ(Text(popup->maxDelay), "0");
    EXPECT_EQ(Text(popup->bannerDelay), "0.5");
    popup->SaveVarriable();
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("interDelaySecond"), 1.0f);
}

}  // namespace

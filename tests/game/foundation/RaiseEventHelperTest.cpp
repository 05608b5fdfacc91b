// RaiseEventHelper and RaiseEventInListHelper post their configured events, and only those.
#include "game/foundation/RaiseEventHelper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/serialize/SceneLoader.h"

namespace {

class RaiseEventHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (EventID id : {EventID::ShowSetting, EventID::OpenDaily, EventID::HideLanguage}) {
            EventDispatcher::Instance()->RegisterListener(
                id, EventHandler::Function(this, [this, id](const EventParam& p) {
                    posted.push_back(id);
                    EXPECT_TRUE(p.empty());
                }));
        }
    }
    engine::World world;
    std::vector<EventID> posted;
};

TEST_F(RaiseEventHelperTest, RaisePostsTheConfiguredEvent) {
    auto* helper = engine::GameObject::Create("Button")->AddComponent<RaiseEventHelper>();
    helper->eventID = EventID::OpenDaily;
    helper->In_Raise();
    EXPECT_EQ(posted, std::vector<EventID>{EventID::OpenDaily});
}

TEST_F(RaiseEventHelperTest, RaiseInListPostsOnlyForIndicesInsideTheList) {
    auto* helper = engine::GameObject::Create("Anim")->AddComponent<RaiseEventInListHelper>();
    helper->eventList = {EventID::ShowSetting, EventID::HideLanguage};
    struct Case {
        int index;
        std::vector<EventID> expected;
    };
    const Case cases[] = {
        {0, {EventID::ShowSetting}},
        {1, {EventID::HideLanguage}},
        {-1, {}},
        {2, {}},  // equal to the length
        {100, {}},
    };
    for (const Case& c : cases) {
        posted.clear();
        helper->In_Raise(c.index);
        EXPECT_EQ(posted, c.expected) << "index " << c.index;
    }
    helper->eventList.clear();
    helper->In_Raise(0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(RaiseEventHelperTest, ScenesCallBothHelpersFromAControlsEvent) {
    engine::GameObject* go = engine::GameObject::Create("Controls");
    go->AddComponent<RaiseEventHelper>()->eventID = EventID::OpenDaily;
    go->AddComponent<RaiseEventInListHelper>()->eventList = {EventID::ShowSetting,
                                                             EventID::HideLanguage};
    engine::SceneEvent<> onClick;
    onClick.calls = {{go, "RaiseEventHelper", "In_Raise", ""},
                     {go, "RaiseEventInListHelper", "In_Raise", "1"},
                     {go, "RaiseEventInListHelper", "In_Raise", "5"}};  // outside: nothing
    onClick.Invoke();
    EXPECT_EQ(posted, (std::vector<EventID>{EventID::OpenDaily, EventID::HideLanguage}));
}

TEST_F(RaiseEventHelperTest, SceneDataNamesTheEvents) {
    constexpr const char* kScene = R"({"name": "Controls", "components": [
        {"type": "RaiseEventHelper", "eventID": "ShowSetting"},
        {"type": "RaiseEventInListHelper", "eventList": ["HideLanguage", 90]}]})";
    engine::LoadedScene scene = engine::LoadSceneFromString(kScene, "Controls.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    scene.roots.at(0)->GetComponent<RaiseEventHelper>()->In_Raise();
    auto* list = scene.roots.at(0)->GetComponent<RaiseEventInListHelper>();
    list->In_Raise(0);
    list->In_Raise(1);
    EXPECT_EQ(posted, (std::vector<EventID>{EventID::ShowSetting, EventID::HideLanguage,
                                            EventID::OpenDaily}));

    engine::LoadedScene bad = engine::LoadSceneFromString(
        R"({"name": "X", "components": [{"type": "RaiseEventHelper", "eventID": "Nope"}]})",
        "Bad.json");
    EXPECT_FALSE(bad.ok());
}

}  // namespace

// HUD elements as puzzle pieces, on the assembled game with the shipped level that uses the
// hint bulb as a lamp: the bulb is carried out of the HUD by the finger and lights the lamp; a
// drop elsewhere sends it home; a plain tap on it still asks for a hint; leaving the level
// gives the HUD its bulb back.
#include "game/puzzles/HudPiece.h"

#include <gtest/gtest.h>

#include <string>

#include "../levelflow/LevelFlowFixture.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelManager.h"

using levelflow_testing::EventRecorder;

namespace {

class HudPieceTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        LoadGameScene();
        ASSERT_TRUE(RunUntil([] { return DataManager::stagesAsset() != nullptr; }, 10));
        world->Run(30);
        Open("Level_40");
        ASSERT_NE(piece, nullptr);
    }
    LevelManager* Manager() {
        engine::GameObject* g = Root("LevelManager");
        return g ? g->GetComponent<LevelManager>() : nullptr;
    }
    void Open(const std::string& name) {
        for (StageData& s : DataManager::stagesAsset()->list)
            if (s.name == name) DataManager::SetCurrentStage(&s);
        LevelBus::Post(EventID::InitLevel);
        ASSERT_TRUE(RunUntil([&] {
            LevelManager* lm = Manager();
            return lm && lm->levelInstance && lm->levelInstance->gameObject()->name() == name;
        }));
        world->Run(3);
        piece = nullptr;
        for (HudPiece* p :
             Manager()->levelInstance->gameObject()->GetComponentsInChildren<HudPiece>())
            piece = p;
    }
    engine::GameObject* Ui(const std::string& path) {
        engine::Transform* t = Root("UI")->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // The screen centre of a HUD element.
    engine::Vector2 ScreenOf(const std::string& path) {
        const auto c = Ui(path)->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    engine::Vector2 ToScreen(engine::Vector2 w) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    // A finger from a screen point to a world point, a frame per step, then let go.
    void DragFromHud(engine::Vector2 fromScreen, engine::Vector2 toWorld) {
        const engine::Vector2 to = ToScreen(toWorld);
        engine::InputFeed::PointerDown(fromScreen);
        world->Step();
        for (int i = 1; i <= 12; ++i) {
            engine::InputFeed::PointerMove(engine::Vector2::Lerp(fromScreen, to, i / 12.0f));
            world->Step();
        }
        engine::InputFeed::PointerUp(to);
        world->Step();
    }
    HudPiece* piece = nullptr;
};

TEST_F(HudPieceTest, TheBulbCarriedIntoTheLampLightsTheRoom) {
    EventRecorder rec({EventID::OnWaitWin, EventID::FinishLevel});
    const engine::Vector2 home = ScreenOf("Ingame/Top/Hint/Icon");
    // Dropped on the bed, the bulb flies back into its button and nothing is won.
    DragFromHud(ScreenOf("Ingame/Top/Hint"), {-1.5f, -0.5f});
    world->Run(40);
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").x, home.x, 1.0f);
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").y, home.y, 1.0f);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);

    // Into the lamp: the bulb stays there, drawn where the lamp is, and the level is won.
    engine::GameObject* socket =
        Manager()->levelInstance->transform()->Find("Socket")->gameObject();
    const engine::Vector3 s = socket->transform()->position();
    DragFromHud(ScreenOf("Ingame/Top/Hint"), {s.x + 0.2f, s.y - 0.1f});
    world->Run(5);
    const engine::Vector2 lamp = ToScreen({s.x, s.y});
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").x, lamp.x, 2.0f);
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").y, lamp.y, 2.0f);
    EXPECT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) == 1; }, 15));
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);

    // The next level gets the HUD as it was: the bulb home, the button taking presses again.
    Open("Level_16");
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").x, home.x, 1.0f);
    EXPECT_NEAR(ScreenOf("Ingame/Top/Hint/Icon").y, home.y, 1.0f);
    EXPECT_TRUE(Ui("Ingame/Top/Hint")->GetComponent<engine::Graphic>()->raycastTarget);
}

TEST_F(HudPieceTest, APlainTapOnTheBulbStillAsksForAHint) {
    EventRecorder rec({EventID::ShowHint, EventID::OnWaitWin});
    RunUntil([] { return false; }, 5);  // the ad network starts and loads a video
    const engine::Vector2 bulb = ScreenOf("Ingame/Top/Hint");
    engine::InputFeed::PointerDown(bulb);
    engine::InputFeed::PointerUp(bulb);
    // The hint is paid with a rewarded ad: watched to its end and closed, it shows the hint.
    ASSERT_TRUE(RunUntil([] { return engine::sdk::AdOverlayView::Current() != nullptr; }, 30))
        << "the tap did not reach the hint button";
    ASSERT_TRUE(RunUntil([] { return engine::sdk::AdOverlayView::Current()->closeVisible(); }, 60));
    engine::sdk::AdOverlayView::Current()->TapClose();
    EXPECT_TRUE(RunUntil([&] { return rec.Count(EventID::ShowHint) > 0; }, 5));
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
}

}  // namespace

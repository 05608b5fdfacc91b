// The stand-in question label shows the current stage's question whenever a level appears.
#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "app/TemporaryQuestionLabel.h"
#include "data/DataManager.h"
#include "levelflow/LevelBus.h"
#include "platform/ui/Graphic.h"

namespace {

// Loads the game scene and watches the text of the HUD's "Question" object while the world runs.
// Label finds that text, and RunUntil gives the level time to appear before the wording is
// compared.
class TemporaryQuestionLabelTest : public levelflow_testing::WorldFixture {
  protected:
    // Gives null if the HUD, its child or the text component is absent, so a test can assert on
    // the result.
    engine::Text* Label() {
        engine::GameObject* hud = Root("HUD");
        engine::Transform* q = hud ? hud->transform()->Find("Question") : nullptr;
        return q ? q->gameObject()->GetComponent<engine::Text>() : nullptr;
    }
};

TEST_F(TemporaryQuestionLabelTest, ShowsTheQuestionOfTheStageThatIsPlayed) {
    LoadGameScene();
    engine::Text* label = Label();
    ASSERT_NE(label, nullptr);
    // Right after loading no level has appeared yet, so the label must still be empty.
    EXPECT_EQ(label->text, "");
    ASSERT_TRUE(RunUntil([&] { return !label->text.empty(); }, 5.0));
    EXPECT_EQ(label->text, "Which fruit is the biggest?");

    // Another stage picked elsewhere: its question replaces the first one.
    DataManager::stagesAsset()->list[1].isUnlocked = true;
    // Stages are selected by zero-based index, so 1 is the second stage.
    DataManager::stagesAsset()->StageSelect(1);
    // Selecting is followed by this event, which asks for the level to be set up again.
    LevelBus::Post(EventID::InitLevel);
    ASSERT_TRUE(RunUntil([&] { return label->text != "Which fruit is the biggest?"; }, 5.0));
    EXPECT_EQ(label->text, "Tap the sleeping owl");
}

TEST_F(TemporaryQuestionLabelTest, AStageWithoutAQuestionShowsNone) {
    LoadGameScene();
    auto* q = Root("HUD")->GetComponent<TemporaryQuestionLabel>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->QuestionFor("Level_3"), "Wake up the sun!");
    // An unknown stage gives an empty text.
    EXPECT_EQ(q->QuestionFor("Level_99"), "");
}

}  // namespace

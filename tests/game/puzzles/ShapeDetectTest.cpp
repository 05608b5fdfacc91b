// Line drawing through the pointer input on a small fixture: the stroke and its report, the
// "Wall" and "Hint" flags, the trailing pencil, a tap, and the pauses for the level list, a
// finished level and no internet.
#include "game/puzzles/ShapeDetect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "../../engine/ui/UiTestKit.h"
#include "../levelflow/LevelFlowFixture.h"
#include "game/levelflow/CheckData.h"
#include "game/levelflow/LevelBus.h"

namespace {

// A wall across the middle (x = 0) and a goal tagged "Hint" at (2, 0).
constexpr const char* kFixture = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Drawing", "components": [{"type": "ShapeDetect", "linePrefab": "Drawing/LinePrefab",
      "pencil": "Drawing/Pencil"}],
   "children": [
    {"name": "LinePrefab", "active": false, "components": [
      {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]]}]},
    {"name": "Pencil", "active": false}]},
  {"name": "Wall", "tag": "Wall", "components": [{"type": "BoxCollider2D", "size": [0.4, 4]}]},
  {"name": "Goal", "tag": "Hint", "transform": {"position": [2, 0]},
   "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]})";

// One report as the handlers saw it during the post.
struct Report {
    bool touchHint, touchWall;
    int points;
};

class ShapeDetectTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::LoadedScene scene = engine::LoadSceneFromString(kFixture, "draw.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        drawing = Root("Drawing")->GetComponent<ShapeDetect>();
        EventDispatcher::Instance()->RegisterListener(
            EventID::OnCheckLevelPass,
            EventHandler::Function(
                this,
                [this](const EventParam& p) {
                    const CheckData* d = p.As<CheckData>();
                    ASSERT_NE(d, nullptr);
                    ASSERT_TRUE(d->lineRenderer);  // the line still exists during the post
                    reports.push_back(
                        {d->touchHint, d->touchWall, d->lineRenderer->positionCount()});
                }),
            EventType::Early);
        world->Step();
    }
    engine::Vector2 Screen(engine::Vector2 w) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    // Presses at the first point, moves through the rest one point per frame, releases.
    void Stroke(std::vector<engine::Vector2> path, bool release = true) {
        engine::InputFeed::PointerDown(Screen(path.front()));
        world->Step();
        for (size_t i = 1; i < path.size(); ++i) {
            engine::InputFeed::PointerMove(Screen(path[i]));
            world->Step();
        }
        if (!release) return;
        engine::InputFeed::PointerUp(Screen(path.back()));
        world->Step();
    }
    static std::vector<engine::Vector2> Line(engine::Vector2 a, engine::Vector2 b, int steps) {
        std::vector<engine::Vector2> out;
        for (int i = 0; i <= steps; ++i)
            out.push_back(engine::Vector2::Lerp(a, b, static_cast<float>(i) / steps));
        return out;
    }

    ShapeDetect* drawing = nullptr;
    std::vector<Report> reports;
};

struct StrokeCase {
    const char* what;
    engine::Vector2 from, to;
    bool hint, wall;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
    *os << c.what;
}

class ShapeDetectStrokeTest : public ShapeDetectTest,
                              public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(ShapeDetectStrokeTest, ReportsTheFlagsOfWhatTheStrokePassedOver) {
    const StrokeCase c = GetParam();
    Stroke(Line(c.from, c.to, 12));
    ASSERT_EQ(reports.size(), 1u) << c.what;
    EXPECT_EQ(reports[0].touchHint, c.hint) << c.what;
    EXPECT_EQ(reports[0].touchWall, c.wall) << c.what;
    EXPECT_EQ(reports[0].points, 2 + 13) << c.what;  // two to start, one per held frame
    EXPECT_FALSE(drawing->currentLine);
    EXPECT_FALSE(drawing->touchHint || drawing->touchWall);  // cleared for the next stroke
    EXPECT_FALSE(drawing->pencil->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShapeDetectStrokeTest,
    ::testing::Values(StrokeCase{"crosses the wall", {-2, 1}, {1, 1}, false, true},
                      StrokeCase{"ends on the goal", {2, 3}, {2, 0}, true, false},
                      StrokeCase{"crosses the wall, ends on the goal", {-2, 0}, {2, 0}, true, true},
                      StrokeCase{"touches nothing", {-2.5f, 3}, {-1, 3}, false, false}));

TEST_F(ShapeDetectTest, StrokeGrowsWhileHeldWithThePencilTrailingTheFinger) {
    Stroke(Line({-2.5f, -3}, {-1, -3}, 10), false);
    ASSERT_TRUE(drawing->currentLine);
    EXPECT_TRUE(drawing->isDrawing);
    EXPECT_EQ(drawing->lineRenderer->positionCount(), 2 + 11);
    EXPECT_EQ(drawing->fingerPositions.size(), 2u + 11u);
    const engine::Vector3 last = drawing->lineRenderer->GetPosition(12);
    EXPECT_NEAR(last.x, -1.0f, 1e-3);
    EXPECT_NEAR(last.z, -1.0f, 1e-3);  // DefaultZ in front of the camera at z = -10
    ASSERT_TRUE(drawing->pencil->activeSelf());
    // Eased towards the finger's tip position: behind it, but on its way.
    const engine::Vector3 pen = drawing->pencil->transform()->position();
    const float tipX = -1.0f + ShapeDetect::kPencilOffset.x;
    EXPECT_LT(pen.x, tipX);
    EXPECT_GT(pen.x, -2.5f + ShapeDetect::kPencilOffset.x);
    // Held without moving, the pencil keeps closing in on the tip.
    world->Run(40);
    EXPECT_NEAR(drawing->pencil->transform()->position().x, tipX, 0.05f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ShapeDetectTest, TapReportsAThreePointStroke) {
    TapWorld({2, 0});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].points, 3);
    EXPECT_TRUE(reports[0].touchHint);
}

TEST_F(ShapeDetectTest, APressOnTheInterfaceDrawsNothingAndAnswersNothing) {
    // A hint button over the top of the screen, as the HUD has it.
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    canvas->AddComponent<engine::Canvas>()->UpdateScreenMapping();
    engine::GameObject* bulb = engine::GameObject::Create("Bulb", canvas->transform());
    engine::testing::AddRect(bulb, {0, 0.8f}, {1, 1}, {0, 0}, {0, 0});
    engine::testing::AddImage(bulb);
    world->Step();

    Stroke(Line({-2, 4.5f}, {2, 0}, 6));  // starts on the button, crosses the wall
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(drawing->currentLine);
    EXPECT_FALSE(drawing->pencil->activeSelf());

    std::vector<engine::Vector2> back = Line({2, 0}, {-1, 0}, 6);  // from the goal over the wall
    for (engine::Vector2 p : Line({-1, 0}, {-1, 4.5f}, 6))
        back.push_back(p);
    Stroke(back);  // starts in the level, ends on the button
    ASSERT_EQ(reports.size(), 1u) << "a stroke that began in the level still answers it";
    EXPECT_TRUE(reports[0].touchHint && reports[0].touchWall);
}

TEST_F(ShapeDetectTest, LevelListReplacesTheStrokeAndPausesDrawingUntilItCloses) {
    Stroke(Line({-2.5f, -3}, {-1, -3}, 5), false);
    LevelBus::Post(EventID::ShowListLevel);
    EXPECT_FALSE(drawing->canDraw);
    ASSERT_TRUE(drawing->currentLine);
    EXPECT_EQ(drawing->lineRenderer->positionCount(), 2);  // a fresh stroke at the finger
    engine::InputFeed::PointerUp(Screen({-1, -3}));
    world->Run(2);
    EXPECT_TRUE(reports.empty());  // the release was not seen
    TapWorld({-2, 2});
    EXPECT_TRUE(reports.empty());

    LevelBus::Post(EventID::HideListLevel);
    TapWorld({-2, 2});
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ShapeDetectTest, FinishedLevelAndNoInternetStopDrawing) {
    LevelBus::Post(EventID::FinishLevel);
    Stroke(Line({-2, 0}, {2, 0}, 4));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(drawing->currentLine);
    LevelBus::Post(EventID::InitLevel);
    TapWorld({-2, 2});
    EXPECT_EQ(reports.size(), 1u);

    LevelBus::Post(EventID::InternetConnection, false);
    Stroke(Line({-2, 0}, {2, 0}, 4));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(drawing->currentLine);
    LevelBus::Post(EventID::InternetConnection, true);
    TapWorld({-2, 2});
    EXPECT_EQ(reports.size(), 2u);
}

}  // namespace

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every stroke is an answer, so the controller may only live in the drawing levels' templates:
// never in a scene, never in a level of another kind.
TEST(DrawingContentTest, OnlyTheDrawingLevelsCarryTheLineDrawingController) {
    const std::set<std::string> drawing = {"Level_12", "Level_15", "Level_38", "Level_48",
                                           "Level_49"};
    const std::string marker = "\"ShapeDetect\"";
    for (const auto& e : std::filesystem::directory_iterator(engine::Content::Path("scenes")))
        EXPECT_EQ(ReadText(e.path()).find(marker), std::string::npos) << e.path();
    int templates = 0;
    for (const auto& e : std::filesystem::directory_iterator(engine::Content::Path("levels"))) {
        const std::string file = e.path().filename().string();
        if (!file.ends_with(".json") || file.ends_with(".solution.json")) continue;
        const std::string stage = file.substr(0, file.size() - 5);
        const bool has = ReadText(e.path()).find(marker) != std::string::npos;
        EXPECT_EQ(has, drawing.count(stage) > 0) << stage;
        ++templates;
    }
    EXPECT_GE(templates, 2 + static_cast<int>(drawing.size()));
}

}  // namespace

// UIManager: the screen-shape table and camera fit, the size-change notice, device facts, URL
// escaping, the feedback mail, store links, version texts, resetting panels, and the notch inset.
#include "game/ui/UIManager.h"

#include "UiGameKit.h"
#include "engine/core/Application.h"
#include "engine/core/Url.h"
#include "engine/ui/Graphic.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"
#include "game/ui/AutoSetAnchorPosForIphonex.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Screen;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;

TEST(UIManagerScaleTest, ScaleRatioTableWithItsDoublePrecisionEdges) {
    struct Case {
        float ratio;
        float scale;
    };
    const Case cases[] = {
        {0.75f, 1.22f}, {1.0f, 1.22f},      {1.3333334f, 1.12f}, {1.34f, 1.02f},     {1.5f, 1.02f},
        {1.67f, 1.02f}, {1.7777778f, 1.0f}, {1.78f, 1.0f},       {1.9f, 0.96f},      {2.0f, 0.96f},
        {2.05f, 0.95f}, {2.06f, 0.95f},     {2.0600002f, 1.0f},  {2.2222223f, 1.0f},
    };
    // Compared as doubles, 1.34f lies just above 1.34 and falls into the next band, while 1.67f,
    // 1.78f and 2.06f lie just below their thresholds and stay inside.
    for (const Case& c : cases)
        EXPECT_EQ(UIManager::ScaleRatioFor(c.ratio), c.scale) << c.ratio;
}

engine::Camera* AddCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    return go->AddComponent<engine::Camera>();
}

TEST(UIManagerScreenTest, CameraAndScalerFitThePhoneAndTabletShapes) {
    struct Case {
        int w, h;
        float orthographicSize, match, scaleRatio;
    };
    const Case cases[] = {
        {1080, 1920, 5.0f, 0.0f, 1.0f},
        {1536, 2048, 5.0f / 0.75f, 1.0f, 1.12f},
        {1080, 2400, 6.25f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        Screen::SetSize(c.w, c.h);
        engine::World world;
        engine::Camera* cam = AddCamera();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        canvasObject->AddComponent<engine::Canvas>();
        UIManager* m = canvasObject->AddComponent<UIManager>();
        GameObject* scaled = GameObject::Create("Scaled", canvasObject->transform());
        m->scaleRatioTransform.push_back(scaled->transform());
        world.Run(3);
        EXPECT_NEAR(cam->orthographicSize, c.orthographicSize, 1e-4f);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_NEAR(UIManager::screenRatio(), static_cast<float>(c.h) / c.w, 1e-4f);
        EXPECT_EQ(UIManager::scaleRatio(), c.scaleRatio);
        EXPECT_EQ(scaled->transform()->localScale(),
                  (engine::Vector3{c.scaleRatio, c.scaleRatio, c.scaleRatio}));
        EXPECT_FALSE(UIManager::firstPass());
        EXPECT_EQ(UIManager::currentOrientation(), UIManager::Orientation::Portrait);
    }
}

class UIManagerTest : public uitest::UiGameWorld {};

TEST_F(UIManagerTest, SizeChangeIsAnnouncedOnceAfterStart) {
    int changes = 0;
    manager->SubscribeSizeChanged([&] { ++changes; });
    world.Run(10);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(UIManager::uiScreenRect(), nullptr);
    EXPECT_EQ(UIManager::uiScreenRect()->size, (Vector2{1080, 1920}));
    EXPECT_EQ(UIManager::uiScreenRect()->position, (Vector2{-540, -960}));
}

TEST_F(UIManagerTest, OrientationKnownBeforeStartIsOnlyLogged) {
    UIManager::ChangeOrientation(UIManager::Orientation::Landscape);
    LogCapture logs;
    world.Step();
    EXPECT_TRUE(logs.Contains("DeviceOrientation_Landscape"));
    Screen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
    UIManager::CheckDeviceOrientation();
    EXPECT_EQ(UIManager::currentOrientation(), UIManager::Orientation::Portrait);
    Screen::SetOrientation(engine::ScreenOrientation::LandscapeRight);
    UIManager::CheckDeviceOrientation();
    EXPECT_EQ(UIManager::currentOrientation(), UIManager::Orientation::Landscape);
}

TEST_F(UIManagerTest, DiagonalInInchesMarksTablets) {
    LogCapture logs;
    Screen::SetDpi(160);
    Screen::SetSize(3 * 160, static_cast<int>(5.2f * 160));
    EXPECT_NEAR(UIManager::DeviceDiagonalSizeInInches(), 6.0f, 0.01f);
    EXPECT_TRUE(logs.Contains("Getting device inches: "));
    EXPECT_FALSE(logs.Contains("Tablets: "));
    Screen::SetSize(4 * 160, 6 * 160);
    EXPECT_NEAR(UIManager::DeviceDiagonalSizeInInches(), 7.21f, 0.01f);
    EXPECT_TRUE(logs.Contains("Tablets: "));
}

TEST_F(UIManagerTest, EscapeUrlWritesBlanksAsPercentTwentyAndPlusAsPercentTwoB) {
    EXPECT_EQ(UIManager::escapeURL("a b+c"), "a%20b%2Bc");
    EXPECT_EQ(UIManager::escapeURL("Ça & co\n"), "%C3%87a%20%26%20co%0A");
    EXPECT_EQ(UIManager::escapeURL("Safe-Name_1.0~"), "Safe-Name_1.0~");
}

TEST_F(UIManagerTest, FeedbackOpensAMailWithSubjectCopyAndDeviceFacts) {
    engine::Application::SetProductName("Puzzle Wink");
    manager->email = "help@example.com";
    manager->emailCC = "cc@example.com";
    std::string opened;
    engine::Url::SetOpener([&](const std::string& url, std::string&) {
        opened = url;
        return true;
    });
    UIManager::Feedback("It crashed. ");
    EXPECT_EQ(opened.rfind("mailto:help@example.com?cc=cc@example.com&subject=Feedback%20from%20"
                           "Puzzle%20Wink&body=Please%20enter%20your%20message%20here%0A",
                           0),
              0u)
        << opened;
    EXPECT_NE(opened.find("It%20crashed.%20%21%21%21%20Please%20DO%20NOT%20modify%20this"),
              std::string::npos);
    EXPECT_NE(opened.find("ver%201.0%20build%201901010000%0ADevice%20Model%3A%20"),
              std::string::npos);
    EXPECT_NE(opened.find("%0AGraphics%20Version%3A%20"), std::string::npos);
    manager->emailCC.clear();
    UIManager::Feedback("");
    EXPECT_EQ(opened.rfind("mailto:help@example.com?subject=", 0), 0u);
}

TEST_F(UIManagerTest, OpenUrlRefusesAnythingButWebAndMail) {
    LogCapture logs;
    manager->OpenUrl("javascript:alert(1)");
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Unable to open URL: only http, https and mailto"));
    manager->OpenUrl(manager->urlIOS());
    EXPECT_TRUE(
        logs.Contains(LogLevel::Info, "[Url] open https://apps.example.com/app/id123456789"));
}

TEST_F(UIManagerTest, StoreLinksVersionTextsAndPlatformListsComeFromTheSettings) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    manager->androidStoreHost = "store.test";
    manager->appIdDROI = "com.test.game";
    manager->bundleVersion = 42;
    GameObject* label = GameObject::Create("Version", canvasObject->transform());
    engine::Text* text = label->AddComponent<engine::Text>();
    manager->versionBuildTexts.push_back(text);
    manager->versionBuildTexts.push_back(nullptr);  // a missing label is skipped
    GameObject* iosOnly = GameObject::Create("RestoreButton", canvasObject->transform());
    manager->androidList.push_back(iosOnly);
    world.Step();
    EXPECT_EQ(UIManager::shareUrl(), "https://store.test/store/apps/details?id=com.test.game");
    EXPECT_EQ(text->text, "ver 1.0 build 42");
    EXPECT_FALSE(iosOnly->activeSelf());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(Screen::keepAwake());
}

TEST_F(UIManagerTest, ScreenshotFileNameIsTheProductNameInLowerSnakeCase) {
    engine::Application::SetProductName("Puzzle Wink Deluxe");
    EXPECT_EQ(UIManager::screenshotFileName(), "puzzle_wink_deluxe.png");
}

TEST_F(UIManagerTest, ResetHidesEveryRegisteredPopupAndScreen) {
    UIAnimation* popup = Panel("Popup", nullptr, UIAnimation::NavigationType::Popup);
    UIAnimation* screen = Panel("Screen", nullptr, UIAnimation::NavigationType::Screen);
    world.Step();
    popup->Show();
    screen->Show();
    world.RunFor(0.5);
    bool done = false;
    UIManager::ResetAllUIAnimaion([&] { done = true; });
    EXPECT_TRUE(done);  // at once, without waiting for the exits
    EXPECT_EQ(popup->status, UIAnimation::UIAnimStatus::IsAnimationHide);
    world.RunFor(0.5);
    EXPECT_EQ(popup->status, UIAnimation::UIAnimStatus::IsHide);
    EXPECT_EQ(screen->status, UIAnimation::UIAnimStatus::IsHide);
}

TEST(NotchInsetTest, InsetsOnlyTheNotchedScreenSizes) {
    struct Case {
        int w, h;
        bool applies;
        Vector2 offsetMin, offsetMax;
    };
    const float r = 1920;
    const Case cases[] = {
        {1125, 2436, true, {0, r * 132 / 2436}, {0, -r * 132 / 2436}},
        {2436, 1125, true, {r * 132 / 1125, r * 0.056f}, {-r * 132 / 1125, 0}},
        {1080, 1920, false, {}, {}},
        {1124, 2436, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        Screen::SetSize(c.w, c.h);
        engine::World world;
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, r};
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        // Created inactive so the reference is set before its creation step runs.
        GameObject* safe = GameObject::Create("SafeArea", canvasObject->transform());
        safe->SetActive(false);
        uitest::AddRect(safe, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        safe->AddComponent<AutoSetAnchorPosForIphonex>()->mCanvas = canvas;
        safe->SetActive(true);
        RectTransform* rt = safe->GetComponent<RectTransform>();
        EXPECT_NEAR(rt->offsetMin().x, c.offsetMin.x, 1e-3f);
        EXPECT_NEAR(rt->offsetMin().y, c.offsetMin.y, 1e-3f);
        EXPECT_NEAR(rt->offsetMax().x, c.offsetMax.x, 1e-3f);
        EXPECT_NEAR(rt->offsetMax().y, c.offsetMax.y, 1e-3f);
    }
}

}  // namespace

// The one UI manager of the scene: hosts the panels' show/hide sequences, keeps the registry of
// animated screens and popups, fits the camera and scaled objects to the screen's shape, and
// offers version texts, store links, URL opening, the feedback mail and screenshot names.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/world2d/Rect.h"
#include "game/ui/UIAnimation.h"

namespace engine {
class Button;
class CanvasScaler;
class RectTransform;
class Text;
}  // namespace engine

// The measured UI rectangle: size and lower-left position, canvas units.
struct UIScreenRect {
    engine::Vector2 size;
    engine::Vector2 position;
};

class UIManager : public engine::Behaviour {
  public:
    // The same places a panel's entrance starts from and its exit goes to.
    using Position = UIAnimation::MovePosition;
    enum class Orientation { Landscape = 0, Portrait = 1, Unknown = 2 };
    using ScreenSizeChangedDelegate = engine::SceneEvent<>;

    // --- fields (scene data unless noted) ---
    engine::Ref<engine::CanvasScaler> canvasScaler;  // found on the same object on the first frame
    engine::Ref<engine::RectTransform> uiContainer;  // looked up lazily when not set
    static constexpr int kDefaultBundleVersion = 1901010000;
    static constexpr const char* kDefaultAppIdDROI = "com.quenlo.test";
    static constexpr const char* kDefaultAndroidStoreHost = "play.example.com";
    static constexpr const char* kDefaultIosStoreHost = "apps.example.com";

    int bundleVersion = kDefaultBundleVersion;
    std::vector<engine::Ref<engine::Text>> versionBuildTexts;
    std::string appIdDROI = kDefaultAppIdDROI;
    std::string appIdIOS = "123456789";
    // Store hosts: settings of the build, placeholders until the scene data names the real ones.
    std::string androidStoreHost = kDefaultAndroidStoreHost;
    std::string iosStoreHost = kDefaultIosStoreHost;
    std::string email;
    std::string emailCC;
    engine::Ref<engine::Button> takeScreenshot;  // kept for the scene data; no code uses it
    std::vector<engine::Ref<engine::GameObject>> androidList;  // hidden on Android
    std::vector<engine::Ref<engine::GameObject>> iOSList;      // hidden on iOS
    ScreenSizeChangedDelegate OnSizeChanged;                   // not scene data
    std::vector<engine::Ref<engine::Transform>> scaleRatioTransform;
    engine::Rect uiRect;  // the UI container's rectangle, captured once (not scene data)

    static void Fields(engine::FieldList<UIManager>& f);

    // --- class-level state ---
    static UIManager* instance();
    static const std::string& shareUrl();
    static UIAnimation* CurScreen();
    static UIAnimation* CurPopup();
    static void SetCurScreen(UIAnimation* panel);  // stored only when it differs
    static void SetCurPopup(UIAnimation* panel);
    static std::vector<engine::Ref<UIAnimation>>& listScreen();
    static std::vector<engine::Ref<UIAnimation>>& listPopup();
    // The home position of every animated panel: (0, 0), never changed.
    static constexpr engine::Vector2 startAnchoredPosition2D{0, 0};
    static bool firstPass();
    // Null until the first measurement.
    static const UIScreenRect* uiScreenRect();
    static float screenRatio();
    static Orientation currentOrientation();

    // --- static operations ---
    static engine::SequenceHandle DoStartCoroutine(engine::Sequence sequence);
    static void DoStopCoroutine(const engine::SequenceHandle& sequence);
    // The container holding all UI (the manager's own rectangle unless set); needs an instance
    // (throws engine::MissingReferenceError without one).
    static engine::RectTransform* UIContainer();
    static void SetUIContainer(engine::RectTransform* container);
    static int BundleVersion();
    static std::string AppId();
    static std::string appVersion();
    static std::string appVerstionDetail();
    static std::string screenshotFileName();
    // The anchored position a Position stands for, for any rectangle (UIAnimation's rule).
    static engine::Vector2 GetPosition(engine::RectTransform* rectTransform, Position position);
    // Hides every registered popup, then every screen, then calls actionOnDone at once.
    static void ResetAllUIAnimaion(UIAction actionOnDone = nullptr);
    static float scaleRatio();
    // The uniform scale for a height-over-width ratio (the table of the screen shapes).
    static float ScaleRatioFor(float ratio);
    static float DeviceDiagonalSizeInInches();
    static void UpdateUIScreenRect();
    static void CheckDeviceOrientation();
    static void ChangeOrientation(Orientation newOrientation);
    // URL escaping with blanks as %20 (and plus signs as %2B).
    static std::string escapeURL(const std::string& url);
    // Opens a pre-filled feedback mail carrying `data` and the device facts.
    static void Feedback(const std::string& data);
    // Sharing is not offered by this build: both do nothing.
    static void Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath,
                      const std::string& fileType, const std::string& shareUrl);
    static void CallSocialShareAdvanced(const std::string& subject, const std::string& message,
                                        const std::string& img, const std::string& url);

    // --- instance operations ---
    std::string urlAndroid() const;
    std::string urlIOS() const;
    // Opens http, https and mailto addresses through the platform; failures are logged.
    void OpenUrl(const std::string& url);
    int SubscribeSizeChanged(std::function<void()> handler);
    void UnsubscribeSizeChanged(int id);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void ResetStatics();

  private:
    engine::Sequence ScreenSizeSequence();
    engine::Sequence OrientationSequence();
};

// The anchored position `position` stands for, for `rt`; errors are logged with `who` (the
// panel's name) and give (0, 0).
engine::Vector2 PanelPosition(engine::RectTransform* rt, UIManager::Position position,
                              const std::string& who);

// Opens `url` through the platform, logging "Unable to open URL: " and the reason on failure.
void OpenUrlLogged(const std::string& url);

PW_ENUM_NAMES(UIManager::Orientation, {"Landscape", 0}, {"Portrait", 1}, {"Unknown", 2});

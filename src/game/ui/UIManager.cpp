// The UI manager: registries, hosted sequences, screen-shape fitting and the app services.
#include "game/ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Url.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"
#include "game/foundation/TransformExtend.h"

using engine::Log;
using engine::RectTransform;
using engine::Ref;
using engine::Vector2;

namespace {

// Height over width of the 9:16 screen the art is made for.
constexpr float kDesignRatio = 1.7777778f;
// Half the view height, world units, on the design screen.
constexpr float kDesignOrthographicSize = 5.0f;
// Screens with a larger diagonal are tablets, inches.
constexpr float kTabletInches = 6.5f;
// Guard on the start-up loops, frames.
constexpr int kMaxPasses = 1000;

struct ManagerState {
    Ref<UIManager> instance;
    std::string shareUrl;
    Ref<UIAnimation> curScreen, curPopup;
    std::vector<Ref<UIAnimation>> listScreen, listPopup;
    bool firstPass = true;
    std::optional<UIScreenRect> uiScreenRect;
    float screenRatio = 1.78f;
    UIManager::Orientation currentOrientation = UIManager::Orientation::Unknown;
};

std::string DefaultShareUrl() {
    return std::string("https://") + UIManager::kDefaultAndroidStoreHost + "/store/apps";
}

ManagerState& S() {
    static ManagerState s = [] {
        ManagerState m;
        m.shareUrl = DefaultShareUrl();
        return m;
    }();
    return s;
}

[[maybe_unused]] const bool g_resetRegistered =
    (engine::RegisterStaticReset(&UIManager::ResetStatics), true);

const char* OrientationName(UIManager::Orientation o) {
    switch (o) {
        case UIManager::Orientation::Landscape:
            return "Landscape";
        case UIManager::Orientation::Portrait:
            return "Portrait";
        case UIManager::Orientation::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace

// --- the position rule, shared with UIAnimation ------------------------------------------------

Vector2 PanelPosition(RectTransform* rt, UIManager::Position position, const std::string& who) {
    try {
        if (!rt) throw engine::MissingReferenceError("the panel has no RectTransform");
        const engine::Rect r = rt->rect();
        const Vector2 pivot = rt->pivot();
        auto canvasSize = [&]() -> Vector2 {
            engine::Canvas* own = rt->gameObject()->GetComponentInParent<engine::Canvas>();
            engine::Canvas* root = own ? own->rootCanvas() : nullptr;
            if (!root) {
                engine::GameObject* top = rt->transform()->root()->gameObject();
                if (engine::Canvas* c = top->GetComponentInChildren<engine::Canvas>(true))
                    root = c->rootCanvas();
            }
            if (!root) throw std::runtime_error("no canvas holds the panel");
            RectTransform* crt = root->rectTransform();
            if (!crt) throw std::runtime_error("the canvas has no RectTransform");
            return crt->rect().size();
        };
        switch (position) {
            case UIManager::Position::ParentPosition: {
                RectTransform* ref = rt->parentRect();
                if (!ref) ref = UIManager::UIContainer();
                return ref ? ref->anchoredPosition() : UIManager::startAnchoredPosition2D;
            }
            case UIManager::Position::LocalPosition:
                return {0, 0};
            case UIManager::Position::TopScreenEdge:
                return {0, canvasSize().y / 2 + r.height * pivot.y};
            case UIManager::Position::RightScreenEdge:
                return {canvasSize().x / 2 + r.width * pivot.x, 0};
            case UIManager::Position::BottomScreenEdge:
                return {0, -(canvasSize().y / 2 + r.height * pivot.y)};
            case UIManager::Position::LeftScreenEdge:
                return {-(canvasSize().x / 2 + r.width * pivot.x), 0};
            default:
                Log::Warning(
                    "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the "
                    "default setting!");
                return UIManager::startAnchoredPosition2D;
        }
    } catch (const std::exception& e) {
        Log::Error("[UIAnimaion] GetPosition: " + who + " " + e.what() + "\n");
        return {0, 0};
    }
}

// --- fields and lifecycle ---------------------------------------------------------------------

void UIManager::Fields(engine::FieldList<UIManager>& f) {
    f.Add("canvasScaler", &UIManager::canvasScaler)
        .Add("uiContainer", &UIManager::uiContainer)
        .Add("bundleVersion", &UIManager::bundleVersion)
        .Add("versionBuildTexts", &UIManager::versionBuildTexts)
        .Add("appIdDROI", &UIManager::appIdDROI)
        .Add("appIdIOS", &UIManager::appIdIOS)
        .Add("androidStoreHost", &UIManager::androidStoreHost)
        .Add("iosStoreHost", &UIManager::iosStoreHost)
        .Add("email", &UIManager::email)
        .Add("emailCC", &UIManager::emailCC)
        .Add("takeScreenshot", &UIManager::takeScreenshot)
        .Add("androidList", &UIManager::androidList)
        .Add("iOSList", &UIManager::iOSList)
        .Add("scaleRatioTransform", &UIManager::scaleRatioTransform);
}

PW_REGISTER_COMPONENT(UIManager);
PW_SCENE_ACTION(UIManager, "OpenUrl", [](UIManager& m, const std::string& url) { m.OpenUrl(url); });
PW_SCENE_ACTION(UIManager, "Feedback",
                [](UIManager&, const std::string& data) { UIManager::Feedback(data); });
PW_SCENE_ACTION(UIManager, "ResetAllUIAnimaion",
                [](UIManager&) { UIManager::ResetAllUIAnimaion(); });

void UIManager::ResetStatics() {
    ManagerState& s = S();
    s = ManagerState{};
    s.shareUrl = DefaultShareUrl();
}

void UIManager::Awake() {
    S().instance = this;
}

void UIManager::OnDestroy() {
    if (S().instance.get() == this) S().instance.reset();
}

void UIManager::Start() {
    // The tween library needs no set-up beyond its defaults.
    if (engine::World* w = engine::World::current())
        w->tweens().SetDefaultEase(engine::kDefaultEase);
    // The registries exist from the start, so panels that animated before this frame stay listed.
    if (!canvasScaler) canvasScaler = GetComponent<engine::CanvasScaler>();
    engine::Application::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    const engine::RuntimePlatform platform = engine::Application::platform();
    if (platform == engine::RuntimePlatform::Android) {
        for (const auto& go : androidList)
            if (go) go->SetActive(false);
        S().shareUrl = urlAndroid();
    } else if (platform == engine::RuntimePlatform::IPhonePlayer) {
        for (const auto& go : iOSList)
            if (go) go->SetActive(false);
        S().shareUrl = urlIOS();
    }
    const std::string version = appVerstionDetail();
    for (const auto& label : versionBuildTexts)
        if (label) label->text = version;

    StartSequence(ScreenSizeSequence());
    StartSequence(OrientationSequence());
}

void UIManager::LateUpdate() {
    ManagerState& s = S();
    if (!s.uiScreenRect) return;
    if (uiRect.width == 0)
        if (RectTransform* container = UIContainer()) uiRect = container->rect();
    const Vector2 size{uiRect.width, uiRect.height}, position{uiRect.x, uiRect.y};
    if ((s.uiScreenRect->size - size).sqrMagnitude() <= 1e-10f &&
        (s.uiScreenRect->position - position).sqrMagnitude() <= 1e-10f)
        return;
    UpdateUIScreenRect();
    CheckDeviceOrientation();
    OnSizeChanged.Invoke();
}

engine::Sequence UIManager::ScreenSizeSequence() {
    ManagerState& s = S();
    for (int pass = 0; s.firstPass && pass < kMaxPasses; ++pass) {
        co_await engine::EndOfFrame{};
        UpdateUIScreenRect();
        S().firstPass = false;
    }
    const float x = static_cast<float>(engine::Screen::height()) /
                    static_cast<float>(engine::Screen::width()) / kDesignRatio;
    engine::Camera* cam = engine::Camera::main();
    if (cam) cam->orthographicSize = kDesignOrthographicSize * x;
    if (x < 1) {
        // Wider than 9:16: keep the full width of the art in view and scale the UI by height.
        if (cam) cam->orthographicSize = kDesignOrthographicSize / x;
        if (engine::CanvasScaler* scaler = canvasScaler.get()) scaler->matchWidthOrHeight = 1;
    }
}

engine::Sequence UIManager::OrientationSequence() {
    if (S().currentOrientation != Orientation::Unknown) {
        Log::Info(std::string("DeviceOrientation_") + OrientationName(S().currentOrientation));
        co_return;
    }
    CheckDeviceOrientation();
    for (int pass = 0; S().currentOrientation == Orientation::Unknown && pass < kMaxPasses;
         ++pass) {
        co_await engine::NextFrame{};
        CheckDeviceOrientation();
    }
}

// --- class-level state ------------------------------------------------------------------------

UIManager* UIManager::instance() {
    UIManager* m = S().instance.get();
    return m && !m->destroying() ? m : nullptr;
}
const std::string& UIManager::shareUrl() {
    return S().shareUrl;
}
UIAnimation* UIManager::CurScreen() {
    return S().curScreen.get();
}
UIAnimation* UIManager::CurPopup() {
    return S().curPopup.get();
}
void UIManager::SetCurScreen(UIAnimation* panel) {
    if (S().curScreen.get() != panel) S().curScreen = panel;
}
void UIManager::SetCurPopup(UIAnimation* panel) {
    if (S().curPopup.get() != panel) S().curPopup = panel;
}
std::vector<Ref<UIAnimation>>& UIManager::listScreen() {
    return S().listScreen;
}
std::vector<Ref<UIAnimation>>& UIManager::listPopup() {
    return S().listPopup;
}
bool UIManager::firstPass() {
    return S().firstPass;
}
const UIScreenRect* UIManager::uiScreenRect() {
    return S().uiScreenRect ? &*S().uiScreenRect : nullptr;
}
float UIManager::screenRatio() {
    return S().screenRatio;
}
UIManager::Orientation UIManager::currentOrientation() {
    return S().currentOrientation;
}

// --- static operations ------------------------------------------------------------------------

engine::SequenceHandle UIManager::DoStartCoroutine(engine::Sequence sequence) {
    UIManager* m = instance();
    if (!m) return {};
    return m->StartSequence(std::move(sequence));
}

void UIManager::DoStopCoroutine(const engine::SequenceHandle& sequence) {
    if (UIManager* m = instance()) m->StopSequence(sequence);
}

RectTransform* UIManager::UIContainer() {
    UIManager* m = instance();
    if (!m) throw engine::MissingReferenceError("there is no UIManager in the scene");
    if (!m->uiContainer) m->uiContainer = m->GetComponent<RectTransform>();
    return m->uiContainer.get();
}

void UIManager::SetUIContainer(RectTransform* container) {
    if (UIManager* m = instance()) m->uiContainer = container;
}

int UIManager::BundleVersion() {
    UIManager* m = instance();
    return m ? m->bundleVersion : kDefaultBundleVersion;
}

std::string UIManager::AppId() {
    UIManager* m = instance();
    return m ? m->appIdDROI : std::string(kDefaultAppIdDROI);
}

std::string UIManager::appVersion() {
    return engine::Application::version();
}

std::string UIManager::appVerstionDetail() {
    return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}

std::string UIManager::screenshotFileName() {
    std::string name = engine::Application::productName();
    for (char& c : name) {
        if (c == ' ') c = '_';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name + ".png";
}

Vector2 UIManager::GetPosition(RectTransform* rectTransform, Position position) {
    const std::string who = rectTransform && rectTransform->gameObject()
                                ? rectTransform->gameObject()->name()
                                : "(none)";
    return PanelPosition(rectTransform, position, who);
}

void UIManager::ResetAllUIAnimaion(UIAction actionOnDone) {
    // Copies: hiding may register panels.
    const std::vector<Ref<UIAnimation>> popups = S().listPopup;
    for (const Ref<UIAnimation>& p : popups)
        if (p) p->Hide();
    const std::vector<Ref<UIAnimation>> screens = S().listScreen;
    for (const Ref<UIAnimation>& s : screens)
        if (s) s->Hide();
    if (actionOnDone) actionOnDone();
}

float UIManager::ScaleRatioFor(float ratio) {
    // The thresholds are compared in double precision on the single-precision ratio, so a
    // 3:4 tablet (1.3333334f) and a 9:16 phone (1.7777778f) land where intended.
    const double r = ratio;
    if (r <= 1) return 1.22f;
    if (r <= 1.34) return 1.12f;
    if (r <= 1.67) return 1.02f;
    if (r <= 1.78) return 1.0f;
    if (r <= 2) return 0.96f;
    if (r <= 2.06) return 0.95f;
    return 1.0f;
}

float UIManager::scaleRatio() {
    return ScaleRatioFor(S().screenRatio);
}

float UIManager::DeviceDiagonalSizeInInches() {
    const float dpi =
        engine::Screen::dpi() > 0 ? engine::Screen::dpi() : engine::Screen::kDefaultDpi;
    const float w = static_cast<float>(engine::Screen::width()) / dpi;
    const float h = static_cast<float>(engine::Screen::height()) / dpi;
    const float inches = std::sqrt(w * w + h * h);
    Log::Info(fmt::format("Getting device inches: {}", inches));
    if (inches > kTabletInches) Log::Info(fmt::format("Tablets: {}", inches));
    return inches;
}

void UIManager::UpdateUIScreenRect() {
    ManagerState& s = S();
    UIManager* m = instance();
    const engine::Rect r = m ? m->uiRect : engine::Rect{};
    s.uiScreenRect = UIScreenRect{{r.width, r.height}, {r.x, r.y}};
    // Until the container has been measured the ratio keeps its last value.
    if (r.width > 0) s.screenRatio = r.height / r.width;
    if (!m) return;
    const float scale = scaleRatio();
    for (const auto& t : m->scaleRatioTransform)
        if (t) TransformExtend::SetScale(t.get(), scale);
}

void UIManager::CheckDeviceOrientation() {
    switch (engine::Screen::orientation()) {
        case engine::ScreenOrientation::Portrait:
        case engine::ScreenOrientation::PortraitUpsideDown:
            S().currentOrientation = Orientation::Portrait;
            break;
        default:
            S().currentOrientation = Orientation::Landscape;
            break;
    }
}

void UIManager::ChangeOrientation(Orientation newOrientation) {
    S().currentOrientation = newOrientation;
}

std::string UIManager::escapeURL(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size() * 3);
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // The escaper writes blanks as "+", which mail clients would show as plus signs.
    std::string result;
    result.reserve(out.size());
    for (char c : out) {
        if (c == '+')
            result += "%20";
        else
            result += c;
    }
    return result;
}

void UIManager::Feedback(const std::string& data) {
    UIManager* m = instance();
    if (!m) {
        Log::Warning("[UIManager] Feedback: there is no UIManager in the scene");
        return;
    }
    const std::string subject = escapeURL("Feedback from " + engine::Application::productName());
    std::string body = "Please enter your message here\n\n\n\n\n";
    body += data;
    body += "!!! Please DO NOT modify this: \n";
    body += appVerstionDetail();
    body += "\nDevice Model: " + engine::SystemInfo::deviceModel();
    body += "\nSystem Memory: " + std::to_string(engine::SystemInfo::systemMemorySize());
    body += "\nGraphics Memory: " + std::to_string(engine::SystemInfo::graphicsMemorySize());
    body += "\nGraphics Name: " + engine::SystemInfo::graphicsDeviceName();
    body += "\nGraphics Vendor: " + engine::SystemInfo::graphicsDeviceVendor();
    body += "\nGraphics Version: " + engine::SystemInfo::graphicsDeviceVersion();
    const std::string escapedBody = escapeURL(body);
    std::string url = "mailto:" + m->email;
    if (!m->emailCC.empty())
        url += "?cc=" + m->emailCC + "&subject=" + subject + "&body=" + escapedBody;
    else
        url += "?subject=" + subject + "&body=" + escapedBody;
    m->OpenUrl(url);
}

void UIManager::Share(const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, const std::string&) {}

void UIManager::CallSocialShareAdvanced(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {}

// --- instance operations ----------------------------------------------------------------------

std::string UIManager::urlAndroid() const {
    return "https://" + androidStoreHost + "/store/apps/details?id=" + escapeURL(appIdDROI);
}

std::string UIManager::urlIOS() const {
    return "https://" + iosStoreHost + "/app/id" + escapeURL(appIdIOS);
}

void OpenUrlLogged(const std::string& url) {
    try {
        std::string error;
        if (!engine::Url::Open(url, &error)) Log::Error("Unable to open URL: " + error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Unable to open URL: ") + e.what());
    }
}

void UIManager::OpenUrl(const std::string& url) {
    OpenUrlLogged(url);
}

int UIManager::SubscribeSizeChanged(std::function<void()> handler) {
    return OnSizeChanged.AddListener(std::move(handler));
}

void UIManager::UnsubscribeSizeChanged(int id) {
    OnSizeChanged.RemoveListener(id);
}

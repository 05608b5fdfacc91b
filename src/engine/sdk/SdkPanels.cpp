// The stand-ins' on-screen panels, built from the engine's UI components.
#include "engine/sdk/SdkPanels.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::sdk {
namespace {

Ref<AdOverlayView> g_overlay;
Ref<GameObject> g_banner, g_notification, g_review;
std::function<void(int)> g_reviewClosed;
void ResetPanels() {
    g_overlay.reset();
    g_banner.reset();
    g_notification.reset();
    g_review.reset();
    g_reviewClosed = nullptr;
}
[[maybe_unused]] const bool kResetRegistered = [] {
    RegisterStaticReset(&ResetPanels);
    return true;
}();

GameObject* RootCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* Rect(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAll(anchorMin, anchorMax, position, size);
    return go;
}

UIImage* Fill(GameObject* go, Color c, bool blocksInput = true) {
    UIImage* img = go->AddComponent<UIImage>();
    img->color = c;
    img->raycastTarget = blocksInput;
    return img;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& s, float size,
            Color c = Color::white(), TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* go = Rect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text* t = go->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject* go, std::function<void()> onClick) {
    Button* b = go->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    return b;
}

// Closes a panel by itself after a while (used when nobody is there to tap).
class AutoClose final : public Behaviour {
  public:
    double seconds = 0;
    std::function<void()> action;
    void Update() override {
        seconds -= Time::unscaledDeltaTime();
        if (seconds > 0 || !action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

}  // namespace

AdOverlayView* AdOverlayView::Open(const std::string& format, const std::string& placement,
                                   double countdownSeconds, Callbacks callbacks) {
    if (AdOverlayView* old = Current()) old->Close();
    GameObject* root = RootCanvas("AdOverlay", kAdOverlaySortingOrder);
    AdOverlayView* view = root->AddComponent<AdOverlayView>();
    view->callbacks_ = std::move(callbacks);
    view->remaining_ = countdownSeconds;
    // The dark backdrop covers the whole screen and takes every press, so nothing reaches the
    // game underneath while the ad is up.
    GameObject* backdrop = Rect("Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(backdrop, {0.05f, 0.05f, 0.08f, 1});
    GameObject* title = Rect("Title", root, {0, 1}, {1, 1}, {0, -110}, {0, 120});
    Label(title, "Text", "Advertisement", 64);
    GameObject* body = Rect("Body", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {860, 1100});
    Fill(body, {0.22f, 0.45f, 0.85f, 1});
    Ref<AdOverlayView> self = view;
    MakeButton(body, [self] {
        if (self) self->TapAd();
    });
    Label(body, "Format", format, 72);
    GameObject* where = Rect("Placement", body, {0, 0}, {1, 0}, {0, 90}, {0, 120});
    Label(where, "Text", placement.empty() ? std::string("simulated ad") : placement, 40,
          {1, 1, 1, 0.8f});
    GameObject* count = Rect("Countdown", root, {0.5f, 0}, {0.5f, 0}, {0, 200}, {900, 100});
    view->countdown_ = Label(count, "Text", "", 48);
    GameObject* close = Rect("Close", root, {1, 1}, {1, 1}, {-90, -110}, {120, 120});
    Fill(close, {0.9f, 0.9f, 0.9f, 1});
    Label(close, "Text", "X", 64, Color::black());
    MakeButton(close, [self] {
        if (self) self->TapClose();
    });
    close->SetActive(false);
    view->closeButton_ = close;
    g_overlay = view;
    view->Update();  // the countdown text is right from the first frame
    return view;
}

AdOverlayView* AdOverlayView::Current() {
    AdOverlayView* v = g_overlay.get();
    return v && !v->destroying() && !v->gameObject()->destroying() ? v : nullptr;
}

bool AdOverlayView::closeVisible() const {
    return closeButton_ && closeButton_->activeSelf();
}

void AdOverlayView::TapAd() {
    if (!closing_ && callbacks_.clicked) callbacks_.clicked();
}

void AdOverlayView::TapClose() {
    if (closeVisible()) Close();
}

void AdOverlayView::Update() {
    if (closing_) return;
    const double dt = Time::unscaledDeltaTime();
    if (!ended_) {
        remaining_ -= dt;
        if (remaining_ <= 0) {
            remaining_ = 0;
            ended_ = true;
            if (closeButton_) closeButton_->SetActive(true);
            if (countdown_) countdown_->SetText("Thanks for watching");
            if (callbacks_.countdownEnded) callbacks_.countdownEnded();
            return;
        }
        if (countdown_)
            countdown_->SetText("Ad ends in " +
                                std::to_string(static_cast<int>(std::ceil(remaining_))) + " s");
        return;
    }
    const double autoClose = SdkRuntime::Settings().autoDismissSeconds;
    afterEnd_ += dt;
    if (autoClose >= 0 && afterEnd_ >= autoClose) Close();
}

void AdOverlayView::Close() {
    if (closing_) return;
    closing_ = true;
    auto closed = std::move(callbacks_.closed);
    callbacks_ = {};
    if (g_overlay.get() == this) g_overlay.reset();
    Destroy(gameObject());
    if (closed) closed();
}

void AdOverlayView::OnDestroy() {
    if (g_overlay.get() == this) g_overlay.reset();
}

void ShowAdBanner(const std::string& adUnitId, std::function<void()> clicked) {
    if (g_banner) return;
    GameObject* root = RootCanvas("AdBanner", kBannerSortingOrder);
    // 320x50 points, the usual phone banner, scaled to the reference width.
    GameObject* strip = Rect("Banner", root, {0.5f, 0}, {0.5f, 0}, {0, 84}, {1080, 168});
    Fill(strip, Color::black());
    GameObject* inner = Rect("Content", strip, {0, 0}, {1, 1}, {0, 0}, {-24, -24});
    Fill(inner, {0.95f, 0.78f, 0.2f, 1});
    Label(inner, "Text", "Ad banner  ·  " + adUnitId, 40, Color::black());
    MakeButton(inner, std::move(clicked));
    g_banner = root;
}

void HideAdBanner() {
    if (GameObject* b = g_banner.get()) Destroy(b);
    g_banner.reset();
}

bool AdBannerVisible() {
    return g_banner.get() != nullptr;
}

void ShowNotificationBanner(const std::string& title, const std::string& text) {
    Log::Info("[Notifications] delivered: " + title + " - " + text);
    if (!SdkRuntime::Settings().presentOnScreen) return;
    if (GameObject* old = g_notification.get()) Destroy(old);
    GameObject* root = RootCanvas("NotificationBanner", kNotificationSortingOrder);
    GameObject* card = Rect("Card", root, {0.5f, 1}, {0.5f, 1}, {0, -150}, {1000, 220});
    Fill(card, {1, 1, 1, 0.97f});
    GameObject* head = Rect("Title", card, {0, 1}, {1, 1}, {0, -50}, {-60, 70});
    Label(head, "Text", title, 40, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::MiddleLeft);
    GameObject* body = Rect("Body", card, {0, 0}, {1, 1}, {0, -30}, {-60, -90});
    Label(body, "Text", text, 34, {0.25f, 0.25f, 0.25f, 1}, TextAnchor::MiddleLeft);
    Ref<GameObject> self = root;
    MakeButton(card, [self] {
        if (GameObject* g = self.get()) Destroy(g);
    });
    AutoClose* timer = root->AddComponent<AutoClose>();
    timer->seconds = 4;
    timer->action = [self] {
        if (GameObject* g = self.get()) Destroy(g);
    };
    g_notification = root;
}

void OpenReviewSheet(const std::string& productName, std::function<void(int)> closed) {
    if (g_review) TapReviewSheet(0);
    GameObject* root = RootCanvas("ReviewSheet", kReviewSortingOrder);
    GameObject* dim = Rect("Dim", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(dim, {0, 0, 0, 0.45f});
    GameObject* sheet = Rect("Sheet", root, {0.5f, 0}, {0.5f, 0}, {0, 300}, {1000, 560});
    Fill(sheet, {1, 1, 1, 1});
    GameObject* head = Rect("Title", sheet, {0, 1}, {1, 1}, {0, -70}, {-60, 80});
    Label(head, "Text", "Enjoying " + productName + "?", 48, {0.1f, 0.1f, 0.1f, 1});
    GameObject* hint = Rect("Hint", sheet, {0, 1}, {1, 1}, {0, -150}, {-60, 60});
    Label(hint, "Text", "Tap a star to rate it on the store.", 34, {0.35f, 0.35f, 0.35f, 1});
    for (int i = 1; i <= 5; ++i) {
        GameObject* star = Rect("Star" + std::to_string(i), sheet, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {static_cast<float>((i - 3) * 160), 0}, {130, 130});
        Fill(star, {0.98f, 0.76f, 0.1f, 1});
        Label(star, "Text", std::to_string(i), 56, Color::white());
        MakeButton(star, [i] { TapReviewSheet(i); });
    }
    GameObject* later = Rect("NotNow", sheet, {0.5f, 0}, {0.5f, 0}, {0, 80}, {400, 100});
    Fill(later, {0.9f, 0.9f, 0.9f, 1});
    Label(later, "Text", "Not now", 40, {0.1f, 0.1f, 0.1f, 1});
    MakeButton(later, [] { TapReviewSheet(0); });
    const double autoClose = SdkRuntime::Settings().autoDismissSeconds;
    if (autoClose >= 0) {
        AutoClose* timer = root->AddComponent<AutoClose>();
        timer->seconds = autoClose + 2;
        timer->action = [] { TapReviewSheet(0); };
    }
    g_review = root;
    g_reviewClosed = std::move(closed);
}

bool ReviewSheetVisible() {
    return g_review.get() != nullptr;
}

void TapReviewSheet(int stars) {
    GameObject* sheet = g_review.get();
    if (!sheet) return;
    g_review.reset();
    Destroy(sheet);
    Log::Info("[Review] sheet closed with " + std::to_string(stars) + " star(s)");
    if (auto closed = std::move(g_reviewClosed)) {
        g_reviewClosed = nullptr;
        closed(stars);
    }
}

}  // namespace engine::sdk

// The player of recorded solutions: pointer gestures fed only while the level is in view.
#include "app/SolutionPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "game/ui/UIAnimation.h"

namespace app {
namespace {

// What opens by itself over a level and is closed with its close button: the daily reward on
// a new day, the rating popup after its level, a hint text.
constexpr const char* kDismissButtons[] = {"UI/Daily/Card/Close", "UI/Rate/Card/Close",
                                           "UI/HintPopup/Card/Close"};
constexpr const char* kSplash = "UI/Splash";
constexpr const char* kReviewNotNow = "ReviewSheet/Sheet/NotNow";
// Real seconds a player takes to see a closed popup go before looking again.
constexpr double kDismissPauseSeconds = 0.3;

engine::World& CurrentWorld() {
    return *engine::World::current();
}

double Now() {
    return CurrentWorld().unscaledTime();
}

engine::GameObject* ShownAt(const char* path) {
    engine::GameObject* g = FindObjectByPath(CurrentWorld(), path);
    return g && g->activeInHierarchy() ? g : nullptr;
}

engine::GameObject* AdCloseButton(engine::sdk::AdOverlayView& ad) {
    engine::Transform* t = ad.transform()->Find("Close");
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
}

bool WorldToScreen(engine::Vector2 p, engine::Vector2& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
    out = {s.x, s.y};
    return true;
}

}  // namespace

bool SolutionPlayer::PanelSettled(const engine::GameObject& button) {
    for (engine::Transform* t = button.transform(); t; t = t->parent())
        if (auto* anim = t->gameObject()->GetComponent<UIAnimation>())
            if (anim->status == UIAnimation::UIAnimStatus::IsAnimationShow ||
                anim->status == UIAnimation::UIAnimStatus::IsAnimationHide)
                return false;
    return true;
}

bool SolutionPlayer::TapUi(engine::GameObject& target) {
    auto* rect = target.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();  // screen pixels on an overlay canvas
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2,
                                 (corners[0].y + corners[2].y) / 2};
    engine::InputFeed::PointerDown(centre);
    engine::InputFeed::PointerUp(centre);
    return true;
}

bool SolutionPlayer::LevelCovered() {
    if (engine::sdk::AdOverlayView::Current() || engine::sdk::ReviewSheetVisible()) return true;
    if (ShownAt(kSplash)) return true;
    for (const char* path : kDismissButtons)
        if (ShownAt(path)) return true;
    return false;
}

engine::Sequence SolutionPlayer::ClearScreens() {
    for (;;) {
        if (engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current()) {
            // An ad plays to its end; then the player taps its close button.
            if (engine::GameObject* close = AdCloseButton(*ad)) {
                TapUi(*close);
                co_await engine::NextFrame{};  // the tap lands in the next frame's input
            }
            co_await engine::NextFrame{};
            continue;
        }
        if (engine::sdk::ReviewSheetVisible()) {
            if (engine::GameObject* later = ShownAt(kReviewNotNow)) TapUi(*later);
            co_await engine::RealSeconds{kDismissPauseSeconds};
            continue;
        }
        if (ShownAt(kSplash)) {
            co_await engine::NextFrame{};
            continue;
        }
        bool waiting = false;
        for (const char* path : kDismissButtons) {
            engine::GameObject* button = ShownAt(path);
            if (!button) continue;
            waiting = true;
            if (PanelSettled(*button)) TapUi(*button);  // else wait for it to settle, then tap
            break;
        }
        if (!waiting) co_return;
        co_await engine::RealSeconds{kDismissPauseSeconds};
    }
}

void SolutionPlayer::Play(Solution solution) {
    Stop();
    actionsDone_ = false;
    error_.clear();
    replays_ = 0;
    playing_ = StartSequence(Run(std::move(solution)));
}

void SolutionPlayer::Stop() {
    if (playing_.IsRunning()) StopSequence(playing_);
    // A hold or a drag stopped half way lifts its finger, as a player's hand would leave.
    if (fingerDown_) FingerUp(fingerAt_);
}

void SolutionPlayer::FingerDown(engine::Vector2 at) {
    engine::InputFeed::PointerDown(at);
    fingerDown_ = true;
    fingerAt_ = at;
}

void SolutionPlayer::FingerMove(engine::Vector2 at) {
    engine::InputFeed::PointerMove(at);
    fingerAt_ = at;
}

void SolutionPlayer::FingerUp(engine::Vector2 at) {
    engine::InputFeed::PointerUp(at);
    fingerDown_ = false;
}

bool SolutionPlayer::Aim(const SolutionAction& a, size_t n, std::vector<engine::Vector2>& out) {
    const std::string where = "action " + std::to_string(n + 1);
    out.clear();
    if (!a.object.empty()) {
        engine::GameObject* target = FindObjectByPath(CurrentWorld(), a.object);
        if (!target || !target->activeInHierarchy()) {
            error_ = where + ": no active object \"" + a.object + "\" to " +
                     (a.kind == SolutionAction::Kind::Drag ? "drag" : "press");
            return false;
        }
        out.push_back({});
        if (auto* rect = target->GetComponent<engine::RectTransform>()) {
            // A HUD element: its rectangle is in screen pixels already.
            const auto c = rect->GetWorldCorners();
            out.back() = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        } else {
            engine::Vector3 w = target->transform()->position();
            if (auto* c = target->GetComponent<engine::Collider2D>()) {
                const engine::Rect b = c->bounds();
                w = {b.x + b.width / 2, b.y + b.height / 2, w.z};
            }
            if (!WorldToScreen({w.x, w.y}, out.back())) {
                error_ = where + ": no camera to aim world points with";
                return false;
            }
        }
    }
    for (engine::Vector2 p : a.points) {
        out.push_back(p);
        if (!a.screen && !WorldToScreen(p, out.back())) {
            error_ = where + ": no camera to aim world points with";
            return false;
        }
    }
    return true;
}

engine::Sequence SolutionPlayer::WaitInView(double seconds) {
    double seen = 0;  // real seconds the level was in view
    while (seen + 1e-6 < seconds) {
        co_await engine::NextFrame{};
        if (LevelCovered())
            co_await ClearScreens();
        else
            seen += engine::World::current()->unscaledDeltaTime();
    }
}

engine::Sequence SolutionPlayer::Gesture(const SolutionAction& a, std::vector<engine::Vector2> pts,
                                         bool& covered) {
    using Kind = SolutionAction::Kind;
    covered = false;
    if (a.kind == Kind::Tap || a.kind == Kind::Press) {
        // Fed at the end of a frame in which nothing covered the level: the next frame's input
        // comes before anything else can open.
        engine::InputFeed::PointerDown(pts.front());
        engine::InputFeed::PointerUp(pts.front());
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        co_return;
    }
    if (a.kind == Kind::Hold) {
        FingerDown(pts.front());
        const double end = Now() + a.seconds;
        while (Now() + 1e-6 < end) {
            co_await engine::EndOfFrame{};
            if (LevelCovered()) {
                FingerUp(pts.front());
                covered = true;
                co_return;
            }
        }
        FingerUp(pts.front());
        co_await engine::NextFrame{};
        co_return;
    }
    // A drag walks the path at an even speed, one pointer move per frame.
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += engine::Vector2::Distance(pts[i - 1], pts[i]);
    FingerDown(pts.front());
    engine::Vector2 at = pts.front();
    const double start = Now();
    for (;;) {
        co_await engine::EndOfFrame{};
        if (LevelCovered()) {
            FingerUp(at);
            covered = true;
            co_return;
        }
        const double t = a.seconds > 0 ? (Now() - start) / a.seconds : 1.0;
        at = PointAlongPath(pts, std::min(1.0, t) * total);
        FingerMove(at);
        if (t >= 1.0) break;
    }
    FingerUp(pts.back());
    co_await engine::NextFrame{};
}

engine::Sequence SolutionPlayer::Run(Solution solution) {
    // The level takes answers from its first frame on, once nothing covers it.
    co_await engine::NextFrame{};
    co_await ClearScreens();
    if (started) started();
    for (size_t n = 0; n < solution.actions.size(); ++n) {
        const SolutionAction& a = solution.actions[n];
        if (a.kind == SolutionAction::Kind::Wait) {
            co_await WaitInView(a.seconds);
            continue;
        }
        for (;;) {
            co_await ClearScreens();
            // Whatever this frame's timers open comes before the input fed now is read.
            co_await engine::EndOfFrame{};
            if (LevelCovered()) continue;
            std::vector<engine::Vector2> points;
            if (!Aim(a, n, points)) co_return;
            bool covered = false;
            co_await Gesture(a, std::move(points), covered);
            if (!covered) break;
            ++replays_;
            engine::Log::Info("[SolutionPlayer] action " + std::to_string(n + 1) +
                              " was covered before it ended; playing it again");
        }
    }
    actionsDone_ = true;
    // The win takes game time, which stands still under an ad: keep the level in view.
    for (;;) {
        co_await ClearScreens();
        co_await engine::NextFrame{};
    }
}

}  // namespace app

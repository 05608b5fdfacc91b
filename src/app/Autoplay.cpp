// The autoplay runner: recorded solutions fed through the pointer input, one line per level.
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "game/data/DataManager.h"
#include "game/data/FileExtend.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/UIAnimation.h"

namespace app {
namespace {

using Json = nlohmann::json;

std::string Seconds1(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

std::string ReadFile(const std::filesystem::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a panel's show animation is over (a button inside a panel still fading in would
// take the tap before the player could see it).
bool PanelSettled(const engine::GameObject& button) {
    for (engine::Transform* t = button.transform(); t; t = t->parent())
        if (auto* anim = t->gameObject()->GetComponent<UIAnimation>())
            if (anim->status == UIAnimation::UIAnimStatus::IsAnimationShow ||
                anim->status == UIAnimation::UIAnimStatus::IsAnimationHide)
                return false;
    return true;
}

// Buttons that close what opens by itself over a level: the daily reward on a new day, the
// rating popup after its level, a hint text.
constexpr const char* kDismissButtons[] = {"UI/Daily/Card/Close", "UI/Rate/Card/Close",
                                           "UI/HintPopup/Card/Close"};
constexpr const char* kSplash = "UI/Splash";
constexpr const char* kVictoryNext = "UI/Victory/Card/Next";
// Real seconds after a win by which the HUD's win interstitial is up (it asks at 1.2 s).
constexpr double kWinInterstitialSeconds = 1.5;

}  // namespace

AutoplayData PrepareAutoplayData(const std::string& dataDirOption) {
    AutoplayData d;
    std::error_code ec;
    if (dataDirOption.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "puzzlewink-autoplay-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            d.error = "cannot make a temporary data folder for --autoplay";
            return d;
        }
        d.folder = pattern;
        d.temporary = true;
        return d;
    }
    d.folder = dataDirOption;
    const std::filesystem::path save =
        d.folder / (std::string(DataManager::kSaveName) + std::string(FileExtend::kSaveExtension));
    if (std::filesystem::exists(save, ec))
        d.error = "--autoplay starts from a fresh save, but " + d.folder.string() +
                  " already holds " + save.filename().string() +
                  "; give an empty --data-dir (the save is left as it is)";
    return d;
}

void CleanUpAutoplayData(const AutoplayData& data) {
    if (!data.temporary || data.folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(data.folder, ec);
}

AutoplayRunner* StartAutoplay() {
    return engine::GameObject::Create("AutoplayRunner")->AddComponent<AutoplayRunner>();
}

template <class F>
void AutoplayRunner::ForEachRegistration(F&& f) {
    f(EventID::InitLevel, EventHandler::Bind(this, &AutoplayRunner::InitLevelHandler));
    f(EventID::InitLevelInfo, EventHandler::Bind(this, &AutoplayRunner::InitLevelInfoHandler));
    f(EventID::FinishLevel, EventHandler::Bind(this, &AutoplayRunner::FinishLevelHandler));
}

void AutoplayRunner::Awake() {
    DataManager::OnDataLoaded.Add(this, [this] { OnDataLoaded(); });
    phaseStart_ = engine::World::current()->unscaledTime();
}

void AutoplayRunner::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void AutoplayRunner::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void AutoplayRunner::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
}

void AutoplayRunner::Print(const std::string& line) {
    if (output)
        output(line);
    else
        std::cout << line << std::endl;
}

void AutoplayRunner::OnDataLoaded() {
    if (done_) return;
    StagesAsset* stages = DataManager::stagesAsset();
    stageCount_ = stages ? static_cast<int>(stages->list.size()) : 0;
    if (stageCount_ == 0) {
        Fail("autoplay: the stage catalogue is empty");
        return;
    }
    phase_ = Phase::WaitingForLevel;
    phaseStart_ = engine::World::current()->unscaledTime();
}

void AutoplayRunner::Update() {
    if (done_) return;
    if (!playError_.empty()) {
        Fail(playError_);
        return;
    }
    const double now = engine::World::current()->unscaledTime();
    if (now - phaseStart_ <= levelTimeLimitSeconds) return;
    const std::string limit = Seconds1(levelTimeLimitSeconds) + " s";
    switch (phase_) {
        case Phase::WaitingForData:
            Fail("autoplay: the player data did not load within " + limit);
            break;
        case Phase::WaitingForLevel: {
            StagesAsset* stages = DataManager::stagesAsset();
            const StageData* stage = stages ? stages->StageStatus(expectedIndex_) : nullptr;
            Fail((stage ? stage->name : "stage " + std::to_string(expectedIndex_)) +
                 " did not finish: no level was shown within " + limit +
                 " (its template is missing or cannot be loaded)");
            break;
        }
        case Phase::Playing:
            Fail(currentName_ +
                 " did not finish: its recorded solution did not reach "
                 "FinishLevel within " +
                 limit);
            break;
        case Phase::Done:
            break;
    }
}

void AutoplayRunner::InitLevelHandler(const EventParam& /*payload*/) {
    if (done_ || phase_ != Phase::WaitingForLevel) return;
    phaseStart_ = engine::World::current()->unscaledTime();
}

void AutoplayRunner::InitLevelInfoHandler(const EventParam& payload) {
    if (done_ || phase_ == Phase::WaitingForData) return;
    const StageData* stage = DataManager::CurrentStage();
    const Level* level = payload.As<Level>();
    if (!stage || !level) {
        Fail("autoplay: a level was announced with no current stage");
        return;
    }
    if (phase_ == Phase::Playing) {
        Fail(currentName_ + " did not finish: " + stage->name + " was shown before it finished");
        return;
    }
    StagesAsset* stages = DataManager::stagesAsset();
    const StageData* expected = stages ? stages->StageStatus(expectedIndex_) : nullptr;
    if (!expected || stage->index != expectedIndex_) {
        Fail(stage->name + " was shown, but " +
             (expected ? expected->name : std::string("nothing")) + " comes next in the catalogue");
        return;
    }
    currentName_ = stage->name;
    const std::filesystem::path file = SolutionPath(currentName_);
    bool readOk = false;
    const std::string text = ReadFile(file, readOk);
    if (!readOk) {
        Fail(currentName_ + " did not finish: no recorded solution (" +
             engine::DisplayNameOf(file) + " not found)");
        return;
    }
    std::string error;
    std::optional<Solution> solution = ParseSolution(text, error);
    if (!solution) {
        Fail(currentName_ + " did not finish: bad recorded solution " +
             engine::DisplayNameOf(file) + ": " + error);
        return;
    }
    phase_ = Phase::Playing;
    phaseStart_ = engine::World::current()->unscaledTime();
    if (playing_.IsRunning()) StopSequence(playing_);
    playError_.clear();
    playing_ = StartSequence(Play(std::move(*solution)));
}

void AutoplayRunner::FinishLevelHandler(const EventParam& /*payload*/) {
    if (done_ || phase_ != Phase::Playing) return;
    const double elapsed = engine::World::current()->unscaledTime() - phaseStart_;
    Print(currentName_ + " finished in " + Seconds1(elapsed) + " s");
    ++finished_;
    ++expectedIndex_;
    if (playing_.IsRunning()) StopSequence(playing_);
    if (expectedIndex_ >= stageCount_) {
        Succeed();
        return;
    }
    phase_ = Phase::WaitingForLevel;
    phaseStart_ = engine::World::current()->unscaledTime();
    // The next level starts as the player starts it: from the victory popup.
    playing_ = StartSequence(PressNext());
}

void AutoplayRunner::Fail(const std::string& line) {
    if (done_) return;
    Print(line);
    failed_ = true;
    done_ = true;
    phase_ = Phase::Done;
    Print("autoplay: " + std::to_string(finished_) + " of " + std::to_string(stageCount_) +
          " levels finished");
    if (playing_.IsRunning()) StopSequence(playing_);
    engine::Application::Quit();
}

void AutoplayRunner::Succeed() {
    done_ = true;
    phase_ = Phase::Done;
    Print("autoplay: " + std::to_string(finished_) + " of " + std::to_string(stageCount_) +
          " levels finished");
    engine::Application::Quit();
}

void AutoplayRunner::Stop(const std::string& reason) {
    if (done_) return;
    Fail((currentName_.empty() ? std::string("autoplay") : currentName_) +
         " did not finish: " + reason);
}

bool AutoplayRunner::ToScreen(const SolutionAction& action, size_t i, engine::Vector2& out) {
    const engine::Vector2 p = action.points[i];
    if (action.screen) {
        out = p;
        return true;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
    out = {s.x, s.y};
    return true;
}

bool AutoplayRunner::TapUi(engine::GameObject& target) {
    auto* rect = target.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();  // screen pixels on an overlay canvas
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2,
                                 (corners[0].y + corners[2].y) / 2};
    engine::InputFeed::PointerDown(centre);
    engine::InputFeed::PointerUp(centre);
    return true;
}

engine::Sequence AutoplayRunner::ClearScreens() {
    for (;;) {
        if (engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current()) {
            if (ad->closeVisible()) ad->TapClose();
            co_await engine::NextFrame{};
            continue;
        }
        if (engine::GameObject* splash = FindObjectByPath(*engine::World::current(), kSplash);
            splash && splash->activeInHierarchy()) {
            co_await engine::NextFrame{};
            continue;
        }
        bool tapped = false;
        for (const char* path : kDismissButtons) {
            engine::GameObject* button = FindObjectByPath(*engine::World::current(), path);
            if (!button || !button->activeInHierarchy()) continue;
            if (!PanelSettled(*button)) {
                tapped = true;  // wait for it to settle, then tap
                break;
            }
            tapped = TapUi(*button);
            break;
        }
        if (!tapped) co_return;
        co_await engine::RealSeconds{0.3};
    }
}

engine::Sequence AutoplayRunner::PressNext() {
    engine::GameObject* next = FindObjectByPath(*engine::World::current(), kVictoryNext);
    if (!next) {
        // A scene without the victory popup (a test scene) moves on by itself.
        co_await engine::RealSeconds{1.5};
        LevelBus::Post(EventID::InitLevel);
        co_return;
    }
    // The HUD asks for its win interstitial a moment after the win; a player sees it over the
    // victory popup. Pressing next before it would let it land on the next level's first taps.
    // (counted frame by frame: this toolchain's coroutine lowering crashes on a second timed
    // wait here)
    const double adUp = engine::World::current()->unscaledTime() + kWinInterstitialSeconds;
    while (engine::World::current()->unscaledTime() < adUp)
        co_await engine::NextFrame{};
    for (;;) {
        if (engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current()) {
            if (ad->closeVisible()) ad->TapClose();
        } else if (next->activeInHierarchy() && PanelSettled(*next)) {
            co_await ClearScreens();  // the rating popup may stand over the victory popup
            TapUi(*next);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Sequence AutoplayRunner::Play(Solution solution) {
    // The level takes answers from its first frame on, once nothing covers it.
    co_await engine::NextFrame{};
    co_await ClearScreens();
    // The level's time runs from when the player can see it.
    phaseStart_ = engine::World::current()->unscaledTime();
    using Kind = SolutionAction::Kind;
    for (size_t n = 0; n < solution.actions.size(); ++n) {
        SolutionAction& a = solution.actions[n];
        const std::string where = currentName_ + " did not finish: action " + std::to_string(n + 1);
        engine::Vector2 p{};
        if (a.kind == Kind::Press) {
            engine::GameObject* target = nullptr;
            const size_t slash = a.object.find('/');
            const std::string rootName = a.object.substr(0, slash);
            if (engine::GameObject* r = engine::World::current()->FindObject(rootName)) {
                if (slash == std::string::npos) {
                    target = r;
                } else if (engine::Transform* t =
                               r->transform()->Find(a.object.substr(slash + 1))) {
                    target = t->gameObject();
                }
            }
            if (!target || !target->activeInHierarchy()) {
                playError_ = where + ": no active object \"" + a.object + "\" to press";
                co_return;
            }
            engine::Vector3 w = target->transform()->position();
            if (auto* c = target->GetComponent<engine::Collider2D>()) {
                engine::Rect b = c->bounds();
                w = {b.x + b.width / 2, b.y + b.height / 2, w.z};
            }
            a.kind = Kind::Tap;
            a.screen = false;
            a.points = {{w.x, w.y}};
        }
        // Whatever came up meanwhile (an ad, a popup that opens by itself) would take the finger.
        if (a.kind != Kind::Wait) co_await ClearScreens();
        if (a.kind != Kind::Wait && !ToScreen(a, 0, p)) {
            playError_ = where + ": no camera to aim world points with";
            co_return;
        }
        switch (a.kind) {
            case Kind::Wait:
                co_await engine::RealSeconds{a.seconds};
                break;
            case Kind::Tap:
                engine::InputFeed::PointerDown(p);
                engine::InputFeed::PointerUp(p);
                co_await engine::NextFrame{};
                co_await engine::NextFrame{};
                break;
            case Kind::Hold:
                engine::InputFeed::PointerDown(p);
                co_await engine::RealSeconds{a.seconds};
                engine::InputFeed::PointerUp(p);
                co_await engine::NextFrame{};
                break;
            case Kind::Drag: {
                // Walk the path at an even speed, one pointer move per frame.
                std::vector<engine::Vector2> pts(a.points.size());
                for (size_t i = 0; i < a.points.size(); ++i)
                    ToScreen(a, i, pts[i]);
                double total = 0;
                for (size_t i = 1; i < pts.size(); ++i)
                    total += engine::Vector2::Distance(pts[i - 1], pts[i]);
                engine::InputFeed::PointerDown(pts.front());
                const double start = engine::World::current()->unscaledTime();
                for (;;) {
                    co_await engine::NextFrame{};
                    const double t =
                        a.seconds > 0
                            ? (engine::World::current()->unscaledTime() - start) / a.seconds
                            : 1.0;
                    const engine::Vector2 at = PointAlongPath(pts, std::min(1.0, t) * total);
                    engine::InputFeed::PointerMove(at);
                    if (t >= 1.0) break;
                }
                engine::InputFeed::PointerUp(pts.back());
                co_await engine::NextFrame{};
                break;
            }
            case Kind::Press:
                break;  // turned into a tap above
        }
    }
}

}  // namespace app

// The assembled game as a player meets it (see PlayerSession.h).
#include "PlayerSession.h"

#include <system_error>

#include "app/Options.h"
#include "app/ServiceOptions.h"
#include "app/Solution.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Content.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "game/ui/LocalizationSetup.h"
#include "game/ui/UIAnimation.h"

namespace session_testing {
namespace {

namespace fs = std::filesystem;

engine::GameObject* FindByName(engine::Transform* t, std::string_view name) {
    if (t->gameObject()->name() == name) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* g = FindByName(t->GetChild(i), name)) return g;
    return nullptr;
}

std::string PathOf(const engine::GameObject* g) {
    std::string path;
    for (const engine::Transform* t = g->transform(); t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

bool IsWithin(const engine::GameObject* inner, const engine::GameObject* outer) {
    for (const engine::Transform* t = inner->transform(); t; t = t->parent())
        if (t->gameObject() == outer) return true;
    return false;
}

// A copy of the data folder's files, to put back what a dying process left on disk.
std::vector<std::pair<fs::path, std::string>> Snapshot(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file())
            files.emplace_back(fs::relative(e.path(), folder), engine::testing::ReadText(e.path()));
    return files;
}

}  // namespace

PlayerSession::PlayerSession(const fs::path& dataFolder, std::vector<std::string> flags)
    : dataFolder_(dataFolder), flags_(std::move(flags)) {
    Start();
}

PlayerSession::~PlayerSession() {
    Stop(true);
}

void PlayerSession::Start() {
    app::ParseResult parsed = app::ParseOptions(flags_);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    const app::Options& o = parsed.options;

    engine::DataFolder::SetOverride(dataFolder_);
    engine::Prefs::ResetForTests();
    log_ = std::make_unique<engine::LogCapture>();
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    // The order of the app's start: back-end, world on its clock, pointer routing, the
    // stand-ins' settings (a window's: ads are drawn and wait for their close button), the
    // start-up language, the back-end's services, the scene, the draw list.
    backend_ = engine::CreateBackend(true, o.width, o.height);
    ASSERT_TRUE(backend_);
    world_ = std::make_unique<engine::World>(backend_->CreateClock());
    engine::PointerRouter::Install(*world_);
    app::ApplyServiceOptions(o, /*headless=*/false);
    LocalizationSetup::SetStartupLanguage(o.language);
    engine::ConnectBackend(*backend_, *world_);
    engine::LoadedScene loaded =
        engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    render_ = std::make_unique<engine::RenderSystem>(*world_);
}

void PlayerSession::Stop(bool quitSave) {
    if (!world_) return;
    std::vector<std::pair<fs::path, std::string>> onDisk;
    if (quitSave) {
        world_->SendApplicationQuit();
        engine::Prefs::Flush();
        backend_->FlushFiles();
    } else {
        onDisk = Snapshot(dataFolder_);
    }
    render_.reset();
    world_.reset();  // tears the world down; the engine may write what it still holds
    engine::DisconnectBackend();
    backend_.reset();
    engine::Prefs::ResetForTests();
    if (!quitSave) {
        // A killed process writes nothing more: the folder is what it was at the kill.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dataFolder_, ec))
            fs::remove_all(e.path(), ec);
        for (const auto& [rel, bytes] : onDisk) {
            fs::create_directories((dataFolder_ / rel).parent_path(), ec);
            engine::testing::WriteText(dataFolder_ / rel, bytes);
        }
    }
    engine::DataFolder::Reset();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}

void PlayerSession::Restart(bool quitSave) {
    Stop(quitSave);
    Start();
}

void PlayerSession::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        world_->Step();
        engine::Prefs::WriteChanges();  // as the app's frame does
        backend_->Draw(render_->drawList());
    }
}

void PlayerSession::Advance(double seconds) {
    const double end = world_->unscaledTime() + seconds;
    while (world_->unscaledTime() < end)
        Frames(1);
}

bool PlayerSession::WaitUntil(const std::function<bool()>& done, double seconds) {
    const double end = world_->unscaledTime() + seconds;
    while (!done()) {
        if (world_->unscaledTime() > end) return false;
        Frames(1);
    }
    return true;
}

bool PlayerSession::WaitShown(const std::string& path, double seconds) {
    return WaitUntil(
        [&] {
            engine::GameObject* g = Find(path);
            if (!g || !g->activeInHierarchy()) return false;
            for (engine::Transform* t = g->transform(); t; t = t->parent())
                if (auto* anim = t->gameObject()->GetComponent<UIAnimation>())
                    if (anim->status != UIAnimation::UIAnimStatus::IsShow) return false;
            return true;
        },
        seconds);
}

engine::GameObject* PlayerSession::Find(const std::string& path) const {
    if (engine::GameObject* g = app::FindObjectByPath(*world_, path)) return g;
    if (path.find('/') != std::string::npos) return nullptr;
    for (const auto& root : world_->roots())
        if (engine::GameObject* g = FindByName(root->transform(), path)) return g;
    return nullptr;
}

bool PlayerSession::Active(const std::string& path) const {
    engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

std::optional<engine::Vector2> PlayerSession::ScreenPoint(const std::string& path) const {
    return ScreenPoint(Find(path));
}

std::optional<engine::Vector2> PlayerSession::ScreenPoint(engine::GameObject* g) const {
    if (!g) return std::nullopt;
    engine::Canvas::ForceUpdateCanvases();
    if (auto* rect = g->GetComponent<engine::RectTransform>()) {
        const auto c = rect->GetWorldCorners();  // screen pixels on an overlay canvas
        return engine::Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    engine::Camera* cam = engine::Camera::main();
    auto* collider = g->GetComponent<engine::Collider2D>();
    if (!cam) return std::nullopt;
    const engine::Vector2 p =
        collider ? collider->bounds().center()
                 : engine::Vector2{g->transform()->position().x, g->transform()->position().y};
    const engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
    return engine::Vector2{s.x, s.y};
}

std::string PlayerSession::UiAt(engine::Vector2 pixels) const {
    engine::Canvas::ForceUpdateCanvases();
    engine::Graphic* hit = engine::Canvas::RaycastAll(pixels);
    return hit ? PathOf(hit->gameObject()) : "";
}

engine::Color PlayerSession::PixelAt(engine::Vector2 pixels) {
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(backend_.get());
    if (!headless) return {};
    const engine::Image& frame = headless->RenderFrame();
    const int x = static_cast<int>(pixels.x), y = frame.height - 1 - static_cast<int>(pixels.y);
    if (frame.empty() || x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {};
    return frame.ColorAt(x, y);  // rows run from the top; screen pixels from the bottom
}

std::string PlayerSession::TextOf(const std::string& path) const {
    engine::GameObject* g = Find(path);
    auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

::testing::AssertionResult PlayerSession::Tap(const std::string& path) {
    engine::GameObject* g = Find(path);
    if (!g) return ::testing::AssertionFailure() << path << " is not in the scene";
    return Tap(g);
}

::testing::AssertionResult PlayerSession::Tap(engine::GameObject* g) {
    if (!g) return ::testing::AssertionFailure() << "no object to tap";
    const std::string path = PathOf(g);
    if (!g->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is not shown";
    std::optional<engine::Vector2> p = ScreenPoint(g);
    if (!p) return ::testing::AssertionFailure() << path << " has no place on the screen";
    const std::string top = UiAt(*p);
    const bool isUi = g->GetComponent<engine::RectTransform>() != nullptr;
    // The raycast's own object: clones share names, so its path may lead to another one.
    engine::Graphic* hit = engine::Canvas::RaycastAll(*p);
    engine::GameObject* topObject = hit ? hit->gameObject() : nullptr;
    if (isUi ? !topObject || !IsWithin(topObject, g) : topObject != nullptr)
        return ::testing::AssertionFailure()
               << path << " at (" << p->x << ", " << p->y << ") is covered by "
               << (top.empty() ? "nothing that takes the press" : top);
    TapAt(*p);
    return ::testing::AssertionSuccess();
}

void PlayerSession::TapAt(engine::Vector2 pixels) {
    engine::InputFeed::PointerDown(pixels);
    engine::InputFeed::PointerUp(pixels);
    Frames(2);
}

void PlayerSession::Back() {
    engine::InputFeed::Back();
    Frames(1);
}

::testing::AssertionResult PlayerSession::ReachFirstLevel() {
    if (!WaitUntil([&] { return !Active("UI/Splash"); }, 12.0))
        return ::testing::AssertionFailure() << "the splash stayed";
    if (WaitShown("UI/Daily/Card/Close", 2.0)) {
        if (auto r = Tap("UI/Daily/Card/Close"); !r) return r;
        if (!WaitUntil([&] { return !Active("UI/Daily/Card") && !Active("UI/Daily/Dim"); }, 3.0))
            return ::testing::AssertionFailure() << "the daily reward did not close";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerSession::PlaySolution(const std::string& stage) {
    std::string error;
    const std::string json = engine::testing::ReadText(app::SolutionPath(stage));
    std::optional<app::Solution> solution = app::ParseSolution(json, error);
    if (!solution) return ::testing::AssertionFailure() << stage << ": " << error;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return ::testing::AssertionFailure() << "no camera";
    auto screen = [&](const app::SolutionAction& a, size_t i) {
        if (a.screen) return a.points[i];
        const engine::Vector3 s3 = cam->WorldToScreenPoint({a.points[i].x, a.points[i].y, 0});
        return engine::Vector2{s3.x, s3.y};
    };
    using Kind = app::SolutionAction::Kind;
    for (const app::SolutionAction& a : solution->actions) {
        switch (a.kind) {
            case Kind::Wait:
                Advance(a.seconds);
                break;
            case Kind::Tap:
                TapAt(screen(a, 0));
                break;
            case Kind::Hold:
                engine::InputFeed::PointerDown(screen(a, 0));
                Advance(a.seconds);
                engine::InputFeed::PointerUp(screen(a, 0));
                Frames(1);
                break;
            case Kind::Drag: {
                std::vector<engine::Vector2> pts;
                for (size_t i = 0; i < a.points.size(); ++i)
                    pts.push_back(screen(a, i));
                double total = 0;
                for (size_t i = 1; i < pts.size(); ++i)
                    total += engine::Vector2::Distance(pts[i - 1], pts[i]);
                engine::InputFeed::PointerDown(pts.front());
                const double start = world_->unscaledTime();
                for (double t = 0; t < 1.0;) {
                    Frames(1);
                    t = a.seconds > 0 ? (world_->unscaledTime() - start) / a.seconds : 1.0;
                    engine::InputFeed::PointerMove(
                        app::PointAlongPath(pts, std::min(1.0, t) * total));
                }
                engine::InputFeed::PointerUp(pts.back());
                Frames(1);
                break;
            }
            case Kind::Press:
                if (auto r = Tap(a.object); !r) return r;
                break;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerSession::NextLevel() {
    constexpr const char* kNext = "UI/Victory/Card/Next";
    if (!WaitShown(kNext, 15.0)) return ::testing::AssertionFailure() << "no victory popup";
    // The win interstitial comes a moment after the win.
    Advance(1.5);
    if (Active("AdOverlay")) {
        if (!WaitUntil([&] { return Active("AdOverlay/Close"); }, 10.0))
            return ::testing::AssertionFailure() << "the win ad never offered its close button";
        if (auto r = Tap("AdOverlay/Close"); !r) return r;
        if (!WaitUntil([&] { return !Active("AdOverlay"); }, 3.0))
            return ::testing::AssertionFailure() << "the win ad did not close";
    }
    if (!WaitShown(kNext, 3.0)) return ::testing::AssertionFailure() << "victory popup gone";
    return Tap(kNext);
}

}  // namespace session_testing

// The careless player: random input through the pointer and the keys, and the health checks.
#include "app/Monkey.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/ServiceOptions.h"
#include "app/Solution.h"
#include "app/SolutionPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/ProcessInfo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/Physics2D.h"
#include "engine/world2d/Screen.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/services/AdPause.h"

namespace app {
namespace {

double RealNow() {
    return engine::World::current()->unscaledTime();
}

std::string PathOf(const engine::GameObject* g) {
    std::string path;
    for (const engine::Transform* t = g->transform(); t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

std::string Pixels(engine::Vector2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return buf;
}

// What a press at `pixels` would land on, for the journal.
std::string WhatIsAt(engine::Vector2 pixels) {
    engine::Canvas::ForceUpdateCanvases();
    if (engine::Graphic* hit = engine::Canvas::RaycastAll(pixels)) return PathOf(hit->gameObject());
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 w = cam->ScreenToWorldPoint({pixels.x, pixels.y, 0});
        if (engine::Collider2D* c = engine::Physics2D::OverlapPoint({w.x, w.y}))
            return PathOf(c->gameObject());
    }
    return "nothing";
}

GameCoreManager* FindGameCore() {
    for (const auto& root : engine::World::current()->roots())
        for (GameCoreManager* g : root->GetComponentsInChildren<GameCoreManager>(true))
            return g;
    return nullptr;
}

// Every button a player could press now, the ads' own included.
std::vector<engine::Button*> PressableButtons() {
    std::vector<engine::Button*> out;
    for (const auto& root : engine::World::current()->roots())
        for (engine::Button* b : root->GetComponentsInChildren<engine::Button>())
            if (b->IsInteractable() && b->gameObject()->activeInHierarchy()) out.push_back(b);
    return out;
}

engine::Vector2 CentreOf(engine::GameObject& g) {
    engine::Canvas::ForceUpdateCanvases();
    auto* rect = g.GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const auto c = rect->GetWorldCorners();  // screen pixels on an overlay canvas
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace

MonkeyPlayer* StartMonkey(std::uint32_t seed) {
    auto* monkey = engine::GameObject::Create("MonkeyPlayer")->AddComponent<MonkeyPlayer>();
    monkey->seed = seed;
    return monkey;
}

void MonkeyPlayer::Awake() {
    log_ = std::make_unique<engine::LogCapture>();
}

void MonkeyPlayer::Start() {
    random_.Seed(seed);
    engine::SetCrashNote("monkey: crashed (seed " + std::to_string(seed) +
                         ") before its first input\n");
    StartSequence(Play());
}

void MonkeyPlayer::OnDestroy() {
    log_.reset();
}

bool MonkeyPlayer::Reacts(engine::Vector2 pixels) {
    engine::Canvas::ForceUpdateCanvases();
    if (engine::Graphic* hit = engine::Canvas::RaycastAll(pixels)) {
        for (engine::Transform* t = hit->transform(); t; t = t->parent())
            for (engine::Selectable* s : t->gameObject()->GetComponents<engine::Selectable>())
                if (s->IsInteractable()) return true;
        return false;  // a dim or a picture on the canvas takes the press and does nothing
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Vector3 w = cam->ScreenToWorldPoint({pixels.x, pixels.y, 0});
    engine::Collider2D* c = engine::Physics2D::OverlapPoint({w.x, w.y});
    if (!c) return false;
    // The cover laid over a level while a popup is open takes presses and does nothing.
    GameCoreManager* core = FindGameCore();
    return !(core && core->maskCollider.get() == c->gameObject());
}

void MonkeyPlayer::Note(const std::string& what) {
    ++inputs_;
    // The count of popups the game believes open tells a leaked count from a real popup.
    GameCoreManager* core = FindGameCore();
    journal_.push_back("frame " + std::to_string(engine::World::current()->frameCount()) + ": " +
                       what + (core ? " [popups " + std::to_string(core->popupShow) + "]" : ""));
    if (journal_.size() > kJournalLength) journal_.pop_front();
    engine::SetCrashNote("monkey: crashed (seed " + std::to_string(seed) + ", frame " +
                         std::to_string(engine::World::current()->frameCount()) + ")\n" +
                         Journal());
}

std::string MonkeyPlayer::Journal() const {
    std::string out = "monkey: the last " + std::to_string(journal_.size()) + " inputs:\n";
    for (const std::string& line : journal_)
        out += "  " + line + "\n";
    return out;
}

void MonkeyPlayer::Fail(const std::string& why) {
    if (failed_ || finished_) return;
    failed_ = true;
    const int frame = engine::World::current()->frameCount();
    failure_ = why;
    const std::string text = "monkey: FAULT (seed " + std::to_string(seed) + ", frame " +
                             std::to_string(frame) + "): " + why + "\n" + Journal() +
                             "monkey: replay with --monkey " + std::to_string(seed) + " --frames " +
                             std::to_string(frame) + " and the same flags\n";
    if (output)
        output(text);
    else
        std::cerr << text << std::flush;
    engine::SetCrashNote({});
    engine::Application::Quit();
}

void MonkeyPlayer::Finish() {
    if (failed_ || finished_) return;
    finished_ = true;
    engine::SetCrashNote({});
    const std::string text = "monkey: seed " + std::to_string(seed) + ", " +
                             std::to_string(engine::World::current()->frameCount()) + " frames, " +
                             std::to_string(inputs_) + " inputs, no fault\n";
    if (output)
        output(text);
    else
        std::cout << text << std::flush;
}

void MonkeyPlayer::Update() {
    if (failed_ || finished_) return;
    CheckHealth();
}

void MonkeyPlayer::CheckHealth() {
    // Every error the game logs is a fault a player could meet.
    if (log_) {
        const auto& lines = log_->lines();
        for (; logSeen_ < lines.size(); ++logSeen_)
            if (lines[logSeen_].level == engine::LogLevel::Error) {
                Fail("error log line: " + lines[logSeen_].text);
                return;
            }
        if (lines.size() > 4096) {
            log_->Clear();
            logSeen_ = 0;
        }
    }
    const bool adUp = engine::sdk::AdOverlayView::Current() != nullptr;
    const double gameDelta = engine::World::current()->deltaTime();
    if (adWasUp_ && !adUp) adClosedAt_ = RealNow();
    adWasUp_ = adUp;
    if (!adUp && adClosedAt_ >= 0 && RealNow() - adClosedAt_ > kAdRecoverySeconds) {
        adClosedAt_ = -1;
        if (AdPause::paused() || engine::World::current()->timeScale() == 0) {
            Fail("the game is still paused (or its music held) " +
                 std::to_string(static_cast<int>(kAdRecoverySeconds)) + " s after an ad closed");
            return;
        }
    }
    if (adUp) return;
    idleGameSeconds_ += gameDelta;
    if (idleGameSeconds_ > kStuckSeconds) {
        Fail("stuck: no input was taken for " + std::to_string(static_cast<int>(kStuckSeconds)) +
             " game seconds (what is on screen: " + WhatIsAt(RandomPoint()) + ")");
        return;
    }
    GameCoreManager* core = FindGameCore();
    if (core && core->popupShow > 0)
        popupGameSeconds_ += gameDelta;
    else
        popupGameSeconds_ = 0;
    if (popupGameSeconds_ > kStuckSeconds)
        Fail("stuck: a popup stayed open for " + std::to_string(static_cast<int>(kStuckSeconds)) +
             " game seconds of presses and back keys");
}

engine::Vector2 MonkeyPlayer::RandomPoint() {
    return {random_.Range(0.0f, static_cast<float>(engine::Screen::width())),
            random_.Range(0.0f, static_cast<float>(engine::Screen::height()))};
}

engine::Vector2 MonkeyPlayer::RandomWorldTarget() {
    // Pieces of the picture: a point inside a collider, where a finger aims at something.
    const auto& colliders = engine::Physics2D::colliders();
    engine::Camera* cam = engine::Camera::main();
    if (colliders.empty() || !cam) return RandomPoint();
    engine::Collider2D* c = colliders[random_.Below(static_cast<std::uint32_t>(colliders.size()))];
    if (!c || !c->enabled() || !c->gameObject()->activeInHierarchy()) return RandomPoint();
    const engine::Rect b = c->bounds();
    const engine::Vector3 s = cam->WorldToScreenPoint(
        {b.x + b.width * random_.Range(0.2f, 0.8f), b.y + b.height * random_.Range(0.2f, 0.8f), 0});
    return {s.x, s.y};
}

engine::Sequence MonkeyPlayer::Tap(engine::Vector2 at, const std::string& what) {
    if (Reacts(at)) idleGameSeconds_ = 0;
    Note(what + " " + Pixels(at) + " on " + WhatIsAt(at));
    engine::InputFeed::PointerDown(at);
    engine::InputFeed::PointerUp(at);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
}

engine::Sequence MonkeyPlayer::Drag(std::vector<engine::Vector2> path, double seconds,
                                    const std::string& what) {
    if (path.size() < 2) co_return;
    if (Reacts(path.front())) idleGameSeconds_ = 0;
    Note(what + " from " + Pixels(path.front()) + " on " + WhatIsAt(path.front()) + " to " +
         Pixels(path.back()) + " in " + std::to_string(seconds).substr(0, 4) + " s");
    double total = 0;
    for (size_t i = 1; i < path.size(); ++i)
        total += engine::Vector2::Distance(path[i - 1], path[i]);
    engine::InputFeed::PointerDown(path.front());
    const double start = RealNow();
    for (;;) {
        co_await engine::NextFrame{};
        const double t = seconds > 0 ? (RealNow() - start) / seconds : 1.0;
        engine::InputFeed::PointerMove(PointAlongPath(path, std::min(1.0, t) * total));
        if (t >= 1.0) break;
    }
    engine::InputFeed::PointerUp(path.back());
    co_await engine::NextFrame{};
}

engine::Sequence MonkeyPlayer::PlayWithAd() {
    engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current();
    if (!ad) co_return;
    const float pick = random_.value();
    if (pick < 0.15f) {
        Note("back key over the ad");
        engine::InputFeed::Back();
        co_await engine::RealSeconds{0.5};
    } else if (pick < 0.3f) {
        engine::Transform* body = ad->transform()->Find("Body");
        if (body) co_await Tap(CentreOf(*body->gameObject()), "tap on the ad");
        co_await engine::RealSeconds{0.5};
    } else {
        // Closed at the first chance, or watched a little longer.
        const double watch = pick < 0.7f ? 0.0 : random_.Range(0.5f, 4.0f);
        co_await engine::Until{[] {
            engine::sdk::AdOverlayView* a = engine::sdk::AdOverlayView::Current();
            return !a || a->closeVisible();
        }};
        co_await engine::RealSeconds{watch};
        if (engine::sdk::AdOverlayView* a = engine::sdk::AdOverlayView::Current())
            if (engine::Transform* close = a->transform()->Find("Close");
                close && close->gameObject()->activeInHierarchy())
                co_await Tap(CentreOf(*close->gameObject()), "close the ad");
    }
}

engine::Sequence MonkeyPlayer::Play() {
    co_await engine::NextFrame{};
    for (;;) {
        if (engine::sdk::AdOverlayView::Current()) {
            co_await PlayWithAd();
            co_await engine::NextFrame{};
            continue;
        }
        const float pick = random_.value();
        const float w = static_cast<float>(engine::Screen::width());
        if (pick < 0.30f) {
            // Whatever button is on screen: the bulb, the settings, a language, a level...
            std::vector<engine::Button*> buttons = PressableButtons();
            if (!buttons.empty()) {
                engine::Button* b =
                    buttons[random_.Below(static_cast<std::uint32_t>(buttons.size()))];
                co_await Tap(CentreOf(*b->gameObject()), "press " + PathOf(b->gameObject()));
            }
        } else if (pick < 0.45f) {
            co_await Tap(RandomPoint(), "tap");
        } else if (pick < 0.60f) {
            co_await Tap(RandomWorldTarget(), "tap the picture");
        } else if (pick < 0.72f) {
            const engine::Vector2 from = RandomWorldTarget();
            const engine::Vector2 to = random_.value() < 0.5f ? RandomWorldTarget() : RandomPoint();
            std::vector<engine::Vector2> path;
            path.push_back(from);
            path.push_back(to);
            co_await Drag(std::move(path), random_.Range(0.2f, 1.5f), "drag");
        } else if (pick < 0.82f) {
            // Rubbing: quick strokes back and forth over one place.
            const engine::Vector2 c = RandomWorldTarget();
            const float r = random_.Range(0.03f, 0.12f) * w;
            std::vector<engine::Vector2> path;
            for (int i = 0; i < 8; ++i)
                path.push_back({c.x + (i % 2 ? r : -r), c.y + random_.Range(-r, r)});
            co_await Drag(std::move(path), random_.Range(0.6f, 2.0f), "rub");
        } else if (pick < 0.90f) {
            // A stroke drawn with the finger: a wandering line.
            std::vector<engine::Vector2> path;
            path.push_back(RandomPoint());
            for (int i = 0; i < 5; ++i)
                path.push_back({path.back().x + random_.Range(-0.2f, 0.2f) * w,
                                path.back().y + random_.Range(-0.2f, 0.2f) * w});
            co_await Drag(std::move(path), random_.Range(0.4f, 1.5f), "stroke");
        } else if (pick < 0.97f) {
            Note("back key");
            engine::InputFeed::Back();
            co_await engine::NextFrame{};
        } else {
            Note(engine::sdk::Reachability::IsOffline() ? "network on (F9)" : "network off (F9)");
            HandleServiceKey("F9");
            co_await engine::NextFrame{};
        }
        // An impatient player: a short look between inputs.
        co_await engine::RealSeconds{random_.Range(0.05f, 0.6f)};
    }
}

}  // namespace app

// UI costs per frame: layout and draw list of a 500-element canvas, and a frame in which 20
// panels animate (requests, tweens, cascades, layout and drawing). Goal: under 0.5 ms each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

RectTransform* Rect(GameObject* go, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAll(amin, amax, pos, size);
    rt->SetPivot(pivot);
    return rt;
}

GameObject* MakeCanvas() {
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    c->AddComponent<engine::Canvas>();
    return c;
}

// A scroll list of 250 buttons, each an image with a text label: 500 graphics under layout
// control (vertical group and fitter), clipped by the viewport.
void BuildList(GameObject* canvas) {
    GameObject* view = GameObject::Create("Scroll", canvas->transform());
    Rect(view, {0, 0}, {1, 1}, {0, 0}, {-80, -400});
    view->AddComponent<engine::UIImage>();
    view->AddComponent<engine::RectMask2D>();
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* crt = Rect(content, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* v = content->AddComponent<engine::VerticalLayoutGroup>();
    v->spacing = 12;
    v->childForceExpandHeight = false;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 250; ++i) {
        GameObject* item = GameObject::Create("Item", content->transform());
        Rect(item, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        item->AddComponent<engine::UIImage>();
        item->AddComponent<engine::Button>();
        item->AddComponent<engine::LayoutElement>()->preferredHeight = 110;
        GameObject* label = GameObject::Create("Label", item->transform());
        Rect(label, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
        label->AddComponent<engine::Text>()->text = "Level " + std::to_string(i + 1);
    }
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = crt;
    scroll->horizontal = false;
}

void BM_UiLayoutAndDrawList500(benchmark::State& state) {
    engine::World world;
    GameObject* canvas = MakeCanvas();
    BuildList(canvas);
    auto* c = canvas->GetComponent<engine::Canvas>();
    engine::DrawList list;
    c->UpdateCanvas();
    engine::RenderSystem::BuildInto(world, list);
    long allocations = 0;
    for (auto _ : state) {
        AllocationCount count;
        c->UpdateCanvas();
        engine::RenderSystem::BuildInto(world, list);
        allocations += count.sinceStart();
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UiLayoutAndDrawList500)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly500(benchmark::State& state) {
    engine::World world;
    GameObject* canvas = MakeCanvas();
    BuildList(canvas);
    auto* c = canvas->GetComponent<engine::Canvas>();
    c->UpdateCanvas();
    for (auto _ : state)
        c->UpdateCanvas();
}
BENCHMARK(BM_UiLayoutOnly500)->Unit(benchmark::kMicrosecond);

// 250 tiles of an image and a label, all on screen: 500 commands into the draw list.
void BM_UiDrawList500Visible(benchmark::State& state) {
    engine::World world;
    GameObject* canvas = MakeCanvas();
    GameObject* grid = GameObject::Create("Grid", canvas->transform());
    Rect(grid, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* g = grid->AddComponent<engine::GridLayoutGroup>();
    g->cellSize = {100, 70};
    g->spacing = {8, 6};
    g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 10;
    for (int i = 0; i < 250; ++i) {
        GameObject* tile = GameObject::Create("Tile", grid->transform());
        Rect(tile, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 70});
        tile->AddComponent<engine::UIImage>()->color = {0.9f, 0.9f, 1, 1};
        GameObject* label = GameObject::Create("Label", tile->transform());
        Rect(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = label->AddComponent<engine::Text>();
        t->text = std::to_string(i + 1);
        t->alignment = engine::TextAnchor::MiddleCenter;
    }
    auto* c = canvas->GetComponent<engine::Canvas>();
    engine::DrawList list;
    c->UpdateCanvas();
    engine::RenderSystem::BuildInto(world, list);
    long allocations = 0;
    for (auto _ : state) {
        AllocationCount count;
        c->UpdateCanvas();
        engine::RenderSystem::BuildInto(world, list);
        allocations += count.sinceStart();
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UiDrawList500Visible)->Unit(benchmark::kMicrosecond);

// 20 panels (each with an image and two animated children) shown and hidden back to back: every
// frame has requests waiting, slides and fades running and cascades starting or ending.
void BM_UiFrame20PanelsAnimating(benchmark::State& state) {
    engine::World world;
    engine::RenderSystem render(world);
    GameObject* canvas = MakeCanvas();
    canvas->AddComponent<UIManager>();
    std::vector<UIAnimation*> panels;
    for (int i = 0; i < 20; ++i) {
        GameObject* p = GameObject::Create("Panel", canvas->transform());
        Rect(p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, static_cast<float>(i * 40 - 400)}, {600, 300});
        p->AddComponent<engine::UIImage>();
        auto* a = p->AddComponent<UIAnimation>();
        a->animationIn = i % 2 ? UIAnimation::Type::SlideIn : UIAnimation::Type::FadeIn;
        a->animationOut = i % 2 ? UIAnimation::Type::SlideOut : UIAnimation::Type::FadeOut;
        a->startPos = a->endPos = UIAnimation::MovePosition::LeftScreenEdge;
        a->timeAnimationIn = a->timeAnimationOut = 0.3f;
        for (int k = 0; k < 2; ++k) {
            GameObject* child = GameObject::Create("Child", p->transform());
            Rect(child, {0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(k * 200 - 100), 0},
                 {150, 150});
            child->AddComponent<engine::UIImage>();
            child->AddComponent<engine::Text>()->text = "Child";
            child->AddComponent<UIAnimation>()->timeAnimationIn = 0.2f;
        }
        panels.push_back(a);
    }
    world.Step();
    for (auto _ : state) {
        for (UIAnimation* a : panels) {
            if (a->status == UIAnimation::UIAnimStatus::IsShow) a->Hide();
            if (a->status == UIAnimation::UIAnimStatus::IsHide) a->Show();
        }
        world.Step();
        benchmark::DoNotOptimize(render.drawList().commands().data());
    }
    state.counters["commands"] = static_cast<double>(render.drawList().commands().size());
}
BENCHMARK(BM_UiFrame20PanelsAnimating)->Unit(benchmark::kMicrosecond);

}  // namespace

// The renderer and mask registries, and the per-frame walk into the draw list.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/SpriteMask.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"

namespace engine {
namespace {

struct OverlayPass {
    int handle;
    int order;
    World* world;
    std::function<void(DrawList&)> pass;
};

struct Registry {
    std::vector<Renderer*> renderers;
    std::vector<SpriteMask*> masks;
    std::vector<OverlayPass> overlays;
    std::uint64_t nextSeq = 1;
    int nextOverlay = 1;
    // Scratch buffers reused from frame to frame.
    struct Key {
        int order;
        float z;
        std::uint64_t seq;
        Renderer* renderer;
    };
    std::vector<Key> keys;
    std::vector<MaskRegion> regions;
    std::vector<MaskRegion> rangeRegions;
    std::vector<const SpriteMask*> liveMasks;
};

Registry& Reg() {
    static Registry r;
    return r;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&RenderSystem::Reset), true);

bool Draws(const Component* c, const World* world) {
    return c->gameObject() && c->gameObject()->world() == world && !c->destroying() &&
           !c->gameObject()->destroying() && c->isActiveAndEnabled();
}

// World units to screen pixels (bottom-left origin) for the main camera, or a default view of
// 10 world units high around the origin when the scene has no camera.
Affine2 WorldToScreen(const Camera* cam, int w, int h) {
    if (cam) {
        const Vector3 o = cam->WorldToScreenPoint({0, 0, 0});
        const Vector3 x = cam->WorldToScreenPoint({1, 0, 0});
        const Vector3 y = cam->WorldToScreenPoint({0, 1, 0});
        return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
    }
    const float ppu = static_cast<float>(h) / 10.0f;
    return {ppu, 0, 0, ppu, static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
}

}  // namespace

// --- Renderer ---------------------------------------------------------------------------------

void Renderer::Fields(FieldList<Renderer>& f) {
    f.Add("sortingOrder", &Renderer::sortingOrder_)
        .Add("maskInteraction", &Renderer::maskInteraction);
}

void Renderer::ApplyMask(DrawCommand& command, const RenderContext& context) const {
    command.mask = maskInteraction;
    command.maskGroup = maskInteraction == MaskInteraction::None ? -1 : context.worldMasks;
}

void Renderer::OnEnable() {
    RenderSystem::Register(this);
}

void Renderer::OnDisable() {
    RenderSystem::Unregister(this);
}

// --- registries -------------------------------------------------------------------------------

void RenderSystem::Register(Renderer* r) {
    Registry& reg = Reg();
    if (r->slot_ >= 0) return;
    r->slot_ = static_cast<std::int32_t>(reg.renderers.size());
    r->enableSeq_ = reg.nextSeq++;
    reg.renderers.push_back(r);
}

void RenderSystem::Unregister(Renderer* r) {
    Registry& reg = Reg();
    if (r->slot_ < 0) return;
    const auto slot = static_cast<size_t>(r->slot_);
    // Order in the registry does not matter (drawing sorts): swap the last one in.
    reg.renderers[slot] = reg.renderers.back();
    reg.renderers[slot]->slot_ = static_cast<std::int32_t>(slot);
    reg.renderers.pop_back();
    r->slot_ = -1;
}

void RenderSystem::RegisterMask(SpriteMask* m) {
    Registry& reg = Reg();
    if (m->slot_ >= 0) return;
    m->slot_ = static_cast<std::int32_t>(reg.masks.size());
    reg.masks.push_back(m);
}

void RenderSystem::UnregisterMask(SpriteMask* m) {
    Registry& reg = Reg();
    if (m->slot_ < 0) return;
    // Masks form a union, so their order does not matter either.
    const auto slot = static_cast<size_t>(m->slot_);
    reg.masks[slot] = reg.masks.back();
    reg.masks[slot]->slot_ = static_cast<std::int32_t>(slot);
    reg.masks.pop_back();
    m->slot_ = -1;
}

const std::vector<Renderer*>& RenderSystem::renderers() {
    return Reg().renderers;
}

int RenderSystem::AddOverlayPass(int order, std::function<void(DrawList&)> pass) {
    Registry& reg = Reg();
    const int handle = reg.nextOverlay++;
    OverlayPass p{handle, order, World::current(), std::move(pass)};
    // Stable insertion keeps passes of equal order in the order they were added.
    auto at = std::upper_bound(reg.overlays.begin(), reg.overlays.end(), order,
                               [](int o, const OverlayPass& x) { return o < x.order; });
    reg.overlays.insert(at, std::move(p));
    return handle;
}

void RenderSystem::RemoveOverlayPass(int handle) {
    std::erase_if(Reg().overlays, [&](const OverlayPass& p) { return p.handle == handle; });
}

void RenderSystem::Reset() {
    Registry& reg = Reg();
    for (Renderer* r : reg.renderers)
        r->slot_ = -1;
    for (SpriteMask* m : reg.masks)
        m->slot_ = -1;
    reg.renderers.clear();
    reg.masks.clear();
    reg.overlays.clear();
    reg.nextSeq = 1;
}

// --- building ---------------------------------------------------------------------------------

RenderSystem::RenderSystem(World& world) : world_(&world) {
    world.SetPhaseHook(FramePhase::Render, [this] { Build(); });
}

RenderSystem::~RenderSystem() {
    world_->SetPhaseHook(FramePhase::Render, nullptr);
}

void RenderSystem::Build() {
    BuildInto(*world_, list_);
}

void RenderSystem::BuildInto(World& world, DrawList& list) {
    Registry& reg = Reg();
    list.Clear();
    const int w = Screen::width(), h = Screen::height();
    const Camera* cam = Camera::main();
    if (cam && cam->gameObject()->world() != &world) cam = nullptr;
    list.SetView(w, h, WorldToScreen(cam, w, h), cam ? cam->backgroundColor : Color::black());

    // Without custom ranges one mask group holds every enabled mask of the world; with them,
    // each sorting order gets the group of the masks whose range holds it (made when the
    // first renderer of that order is drawn, since the keys come sorted by order).
    reg.regions.clear();
    reg.liveMasks.clear();
    bool ranged = false;
    for (SpriteMask* m : reg.masks)
        if (Draws(m, &world)) {
            reg.liveMasks.push_back(m);
            ranged = ranged || m->isCustomRangeActive;
        }
    RenderContext ctx;
    if (!ranged) {
        for (const SpriteMask* m : reg.liveMasks)
            m->AppendRegion(reg.regions);
        ctx.worldMasks = list.AddMaskGroup(reg.regions);
    }

    reg.keys.clear();
    for (Renderer* r : reg.renderers) {
        if (!Draws(r, &world)) continue;
        float z = r->transform()->position().z;
        if (!std::isfinite(z)) z = 0;  // keeps the ordering strict
        reg.keys.push_back({r->sortingOrder(), z, r->enableSeq_, r});
    }
    std::sort(reg.keys.begin(), reg.keys.end(), [](const Registry::Key& a, const Registry::Key& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
    bool haveOrder = false;
    int groupOrder = 0;
    for (const Registry::Key& k : reg.keys) {
        if (ranged && (!haveOrder || k.order != groupOrder)) {
            reg.rangeRegions.clear();
            for (const SpriteMask* m : reg.liveMasks)
                if (m->AffectsSortingOrder(k.order)) m->AppendRegion(reg.rangeRegions);
            ctx.worldMasks = list.AddMaskGroup(reg.rangeRegions);
            haveOrder = true;
            groupOrder = k.order;
        }
        k.renderer->Draw(list, ctx);
    }
    list.MarkWorldEnd();

    // A pass may add or remove passes while it runs: walk a copy of the handles.
    std::vector<int> handles;
    for (const OverlayPass& p : reg.overlays)
        if (p.world == &world) handles.push_back(p.handle);
    for (int handle : handles) {
        auto it = std::find_if(reg.overlays.begin(), reg.overlays.end(),
                               [&](const OverlayPass& p) { return p.handle == handle; });
        if (it == reg.overlays.end()) continue;
        auto pass = it->pass;  // the pass may remove itself
        pass(list);
    }
}

}  // namespace engine

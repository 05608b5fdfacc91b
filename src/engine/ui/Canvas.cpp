// Canvas, scaler, groups and masks: the screen mapping, the draw walk and the raycast walk.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/world2d/Screen.h"

namespace engine {

namespace {

struct CanvasRegistry {
    std::vector<Canvas*> roots;  // enabled root canvases
    std::uint64_t nextSeq = 1;
};

CanvasRegistry& Registry() {
    static CanvasRegistry r;
    return r;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&Canvas::Reset), true);

Rect ScreenBounds(const Affine2& m, const Rect& r) {
    const Vector2 p0 = m.Apply({r.xMin(), r.yMin()}), p1 = m.Apply({r.xMin(), r.yMax()}),
                  p2 = m.Apply({r.xMax(), r.yMax()}), p3 = m.Apply({r.xMax(), r.yMin()});
    return Rect::MinMaxRect(std::min({p0.x, p1.x, p2.x, p3.x}), std::min({p0.y, p1.y, p2.y, p3.y}),
                            std::max({p0.x, p1.x, p2.x, p3.x}), std::max({p0.y, p1.y, p2.y, p3.y}));
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The enabled UI components of one object.
struct NodeParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

bool Usable(const UIBehaviour* c) {
    return c && c->enabled() && !c->destroying();
}

void Collect(RectTransform* rt, NodeParts& out) {
    out.rect = rt;
    const UiParts& parts = rt->parts();
    if (Usable(parts.group)) out.group = static_cast<CanvasGroup*>(parts.group);
    if (Usable(parts.mask)) out.mask = static_cast<RectMask2D*>(parts.mask);
    for (int i = 0; i < parts.graphicCount; ++i)
        if (Usable(parts.graphics[i]))
            out.graphics[out.graphicCount++] = static_cast<Graphic*>(parts.graphics[i]);
}

// Drawing state passed down the tree.
struct DrawState {
    float alpha = 1;
    std::int32_t clip = -1;
    Rect clipRect;  // screen pixels; the whole screen at the top
};

void DrawNode(RectTransform* rt, DrawState state, DrawList& list) {
    NodeParts parts;
    Collect(rt, parts);
    if (parts.group) {
        state.alpha = (parts.group->ignoreParentGroups ? 1.0f : state.alpha) *
                      std::clamp(parts.group->alpha, 0.0f, 1.0f);
    }
    // Nothing below a fully transparent group can show.
    if (state.alpha <= 0) return;
    const Affine2 m = ElementToScreen(*parts.rect);
    if (parts.graphicCount > 0) {
        const Rect bounds = ScreenBounds(m, parts.rect->rect());
        if (bounds.Overlaps(state.clipRect)) {
            DrawContext ctx{m, state.alpha, state.clip};
            for (int i = 0; i < parts.graphicCount; ++i)
                parts.graphics[i]->Populate(list, ctx);
        }
    }
    if (parts.mask) {
        state.clipRect = Intersect(state.clipRect, ScreenBounds(m, parts.rect->rect()));
        if (state.clipRect.width <= 0 || state.clipRect.height <= 0) return;
        state.clip = list.AddClip(state.clipRect);
    }
    for (const ChildRect& child : rt->childRects())
        if (!child.object->destroying() && child.object->activeSelf() && child.rect)
            DrawNode(child.rect, state, list);
}

// Raycast state passed down the tree.
struct RayState {
    bool blocks = true;
    bool clipped = false;
    Rect clipRect;
};

void RaycastNode(RectTransform* rt, RayState state, Vector2 point, Graphic*& hit) {
    NodeParts parts;
    Collect(rt, parts);
    if (parts.group) {
        state.blocks =
            (parts.group->ignoreParentGroups || state.blocks) && parts.group->blocksRaycasts;
    }
    Vector2 local;
    const bool haveLocal = ScreenPointToLocal(*parts.rect, point, local);
    const bool insideClip = !state.clipped || state.clipRect.Contains(point);
    if (state.blocks && haveLocal && insideClip) {
        for (int i = 0; i < parts.graphicCount; ++i) {
            Graphic* g = parts.graphics[i];
            if (g->raycastTarget && g->HitsLocal(local)) hit = g;
        }
    }
    if (parts.mask) {
        const Rect r = ScreenBounds(ElementToScreen(*parts.rect), parts.rect->rect());
        state.clipRect = state.clipped ? Intersect(state.clipRect, r) : r;
        state.clipped = true;
        // Nothing under the mask can be hit outside it.
        if (!state.clipRect.Contains(point)) return;
    }
    for (const ChildRect& child : rt->childRects())
        if (!child.object->destroying() && child.object->activeSelf() && child.rect)
            RaycastNode(child.rect, state, point, hit);
}

}  // namespace

// --- helpers ----------------------------------------------------------------------------------

Affine2 ElementToScreen(const RectTransform& rt) {
    return Affine2::FromMatrix(rt.transform()->localToWorld());
}

bool ScreenPointToLocal(const RectTransform& rt, Vector2 screenPixels, Vector2& local) {
    Affine2 inv;
    if (!ElementToScreen(rt).Invert(inv)) return false;
    local = inv.Apply(screenPixels);
    return true;
}

bool GroupsAllowInteraction(const GameObject* go, const RectTransform* rt) {
    if (!go || !go->activeInHierarchy()) return false;
    if (!rt) rt = go->GetComponent<RectTransform>();
    for (const GameObject* g = go; g;) {
        const CanvasGroup* group = nullptr;
        if (rt) {
            if (Usable(rt->parts().group))
                group = static_cast<const CanvasGroup*>(rt->parts().group);
        } else {
            group = g->GetComponent<CanvasGroup>();
            if (group && !group->enabled()) group = nullptr;
        }
        if (group) {
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
        const GameObject* parent = g->parentObject();
        rt = rt ? rt->parentRect() : (parent ? parent->GetComponent<RectTransform>() : nullptr);
        g = parent;
    }
    return true;
}

// --- CanvasScaler -----------------------------------------------------------------------------

void CanvasScaler::Fields(FieldList<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Add("scaleFactor", &CanvasScaler::scaleFactor)
        .Add("referenceResolution", &CanvasScaler::referenceResolution)
        .Add("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

PW_REGISTER_COMPONENT(CanvasScaler);

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    float s = 1;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
        const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // A blend in log space, so that 0.5 treats doubling and halving alike.
                const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                s = std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
                break;
            }
            case ScreenMatchMode::Expand:
                s = std::min(sx, sy);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(sx, sy);
                break;
        }
    }
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

// --- CanvasGroup ------------------------------------------------------------------------------

void CanvasGroup::Fields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

PW_REGISTER_COMPONENT(CanvasGroup);
PW_REGISTER_COMPONENT(RectMask2D);

// --- Canvas -----------------------------------------------------------------------------------

void Canvas::Fields(FieldList<Canvas>& f) {
    f.Add("sortingOrder", &Canvas::sortingOrder);
}

PW_REGISTER_COMPONENT(Canvas);

Canvas::~Canvas() {
    if (registered_) {
        std::erase(Registry().roots, this);
        RenderSystem::RemoveOverlayPass(overlayHandle_);
    }
}

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject() ? gameObject()->parentObject() : nullptr;
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* g = gameObject() ? gameObject()->parentObject() : nullptr; g;
         g = g->parentObject())
        if (Canvas* c = g->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return scaler ? scaler->ComputeScaleFactor(w, h) : 1.0f;
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::UpdateScreenMapping() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    const float s = scaleFactor();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Transform* t = transform();
    const Vector3 pos{w * 0.5f, h * 0.5f, 0};
    if (!(t->localPosition() == pos)) t->SetLocalPosition(pos);
    const Vector3 scale{s, s, 1};
    if (!(t->localScale() == scale)) t->SetLocalScale(scale);
    if (!(t->localEulerAngles() == Vector3{})) t->SetLocalEulerAngles({});
    rt->drivenByCanvas_ = true;
    rt->SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w / s, h / s});
    rt->SetPivot({0.5f, 0.5f});
}

void Canvas::UpdateCanvas() {
    if (!isRootCanvas()) return;
    UpdateScreenMapping();
    RectTransform* rt = rectTransform();
    LayoutPass::Run(rt);
    // Keeps every element's Transform in step (reparented objects, moved Transforms). A
    // rectangle's own changes reach its Transform at once, so the walk over the whole tree is
    // needed only after a move it did not make or a change in the tree.
    const std::uint64_t moves = Transform::uiMoves(), generation = UiGeneration();
    if (synced_ && moves == syncedMoves_ && generation == syncedGeneration_) return;
    rt->Sync();
    syncedMoves_ = Transform::uiMoves();
    syncedGeneration_ = UiGeneration();
    synced_ = true;
}

void Canvas::Draw(DrawList& list) {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    DrawState state;
    state.clipRect = {0, 0, static_cast<float>(list.width()), static_cast<float>(list.height())};
    if (RectTransform* rt = rectTransform()) DrawNode(rt, state, list);
}

Graphic* Canvas::Raycast(Vector2 screenPixels) const {
    if (!isActiveAndEnabled()) return nullptr;
    Graphic* hit = nullptr;
    if (RectTransform* rt = rectTransform()) RaycastNode(rt, RayState{}, screenPixels, hit);
    return hit;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out = Registry().roots;
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSeq_ < b->enableSeq_;
    });
    return out;
}

Graphic* Canvas::RaycastAll(Vector2 screenPixels) {
    const std::vector<Canvas*> roots = RootCanvases();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Graphic* g = (*it)->Raycast(screenPixels)) return g;
    return nullptr;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases())
        c->UpdateCanvas();
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
    UpdateScreenMapping();
}

void Canvas::OnEnable() {
    EventSystem::Install();
    if (!isRootCanvas() || registered_) return;
    registered_ = true;
    enableSeq_ = Registry().nextSeq++;
    Registry().roots.push_back(this);
    RegisterOverlayPass();
    UpdateScreenMapping();
}

void Canvas::RegisterOverlayPass() {
    passOrder_ = sortingOrder;
    overlayHandle_ = RenderSystem::AddOverlayPass(sortingOrder, [this](DrawList& l) { Draw(l); });
}

void Canvas::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    std::erase(Registry().roots, this);
    RenderSystem::RemoveOverlayPass(overlayHandle_);
}

void Canvas::LateUpdate() {
    // A sorting order set after the canvas was enabled (a canvas made by code sets it right
    // after AddComponent) must move the drawing too, or it would draw in one place and take
    // presses in another.
    if (registered_ && passOrder_ != sortingOrder) {
        RenderSystem::RemoveOverlayPass(overlayHandle_);
        RegisterOverlayPass();
    }
    UpdateCanvas();
}

void Canvas::Reset() {
    for (Canvas* c : Registry().roots)
        c->registered_ = false;
    Registry() = CanvasRegistry{};
}

}  // namespace engine

// RectTransform: rectangle arithmetic and keeping the Transform in step with it.
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Starts at 1 so that a cache stamped 0 is never valid.
std::uint64_t g_uiGeneration = 1;
}  // namespace

std::uint64_t UiGeneration() {
    return g_uiGeneration;
}

UIBehaviour::UIBehaviour() {
    ++g_uiGeneration;
}

UIBehaviour::~UIBehaviour() {
    ++g_uiGeneration;
}

RectTransform* UIBehaviour::rectTransform() const {
    if (rectGeneration_ != g_uiGeneration) {
        rect_ = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
        rectGeneration_ = g_uiGeneration;
    }
    return rect_ && !rect_->destroying() ? rect_ : nullptr;
}

void RectTransform::Fields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin_)
        .Add("anchorMax", &RectTransform::anchorMax_)
        .Add("pivot", &RectTransform::pivot_)
        .Add("anchoredPosition", &RectTransform::anchoredPosition_)
        .Add("sizeDelta", &RectTransform::sizeDelta_);
}

PW_REGISTER_COMPONENT(RectTransform);

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    GameObject* go = gameObject();
    GameObject* parent = go ? go->parentObject() : nullptr;
    if (parentGeneration_ != g_uiGeneration || parentObject_ != parent) {
        parentObject_ = parent;
        parentRect_ = parent ? parent->GetComponent<RectTransform>() : nullptr;
        parentGeneration_ = g_uiGeneration;
    }
    return parentRect_ && !parentRect_->destroying() ? parentRect_ : nullptr;
}

const UiParts& RectTransform::parts() const {
    if (partsGeneration_ != g_uiGeneration) {
        parts_ = UiParts{};
        for (const auto& c : gameObject()->components()) {
            auto* ui = dynamic_cast<UIBehaviour*>(c.get());
            if (!ui) continue;
            const std::uint32_t kind = ui->uiKind();
            if ((kind & kUiGraphic) && parts_.graphicCount < 4)
                parts_.graphics[parts_.graphicCount++] = ui;
            if ((kind & kUiGroup) && !parts_.group) parts_.group = ui;
            if ((kind & kUiMask) && !parts_.mask) parts_.mask = ui;
            if ((kind & kUiLayoutGroup) && !parts_.layoutGroup) parts_.layoutGroup = ui;
            if ((kind & kUiFitter) && !parts_.fitter) parts_.fitter = ui;
            if ((kind & kUiLayoutElement) && !parts_.element) parts_.element = ui;
        }
        partsGeneration_ = g_uiGeneration;
    }
    return parts_;
}

const std::vector<ChildRect>& RectTransform::childRects() const {
    const auto& kids = gameObject()->children();
    bool valid = childrenGeneration_ == g_uiGeneration && children_.size() == kids.size();
    for (size_t i = 0; valid && i < kids.size(); ++i)
        valid = children_[i].object == kids[i].get();
    if (!valid) {
        children_.clear();
        for (const auto& k : kids)
            children_.push_back({k.get(), k->GetComponent<RectTransform>()});
        childrenGeneration_ = g_uiGeneration;
    }
    return children_;
}

Rect RectTransform::RectIn(const Rect& parent, bool hasParent) const {
    Vector2 size = sizeDelta_;
    if (hasParent) {
        size.x += (anchorMax_.x - anchorMin_.x) * parent.width;
        size.y += (anchorMax_.y - anchorMin_.y) * parent.height;
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const RectTransform* p = drivenByCanvas_ ? nullptr : parentRect();
    return p ? RectIn(p->rect(), true) : RectIn({}, false);
}

Vector2 RectTransform::LocalPositionIn(const Rect& parent, bool hasParent) const {
    if (!hasParent) return anchoredPosition_;
    const Vector2 refMin{parent.x + anchorMin_.x * parent.width,
                         parent.y + anchorMin_.y * parent.height};
    const Vector2 refMax{parent.x + anchorMax_.x * parent.width,
                         parent.y + anchorMax_.y * parent.height};
    return {refMin.x + (refMax.x - refMin.x) * pivot_.x + anchoredPosition_.x,
            refMin.y + (refMax.y - refMin.y) * pivot_.y + anchoredPosition_.y};
}

void RectTransform::SyncWith(const Rect& parent, bool hasParent, bool deep) {
    Transform* t = transform();
    if (!drivenByCanvas_) {
        Vector3 local = t->localPosition();
        // Someone else moved the Transform since we last wrote it: keep their move.
        if (hasWritten_ && (local.x != written_.x || local.y != written_.y)) {
            anchoredPosition_.x += local.x - written_.x;
            anchoredPosition_.y += local.y - written_.y;
        }
        const Vector2 p = LocalPositionIn(parent, hasParent);
        if (local.x != p.x || local.y != p.y) t->SetLocalPositionFromRect({p.x, p.y, local.z});
        written_ = p;
        hasWritten_ = true;
    }
    if (deep) SyncChildren(RectIn(parent, hasParent && !drivenByCanvas_));
}

void RectTransform::SyncChildren(const Rect& own) {
    for (const ChildRect& child : childRects()) {
        if (child.object->destroying() || !child.rect || child.rect->destroying()) continue;
        child.rect->SyncWith(own, true, true);
    }
}

void RectTransform::Sync() {
    if (!gameObject()) return;
    const RectTransform* p = drivenByCanvas_ ? nullptr : parentRect();
    SyncWith(p ? p->rect() : Rect{}, p != nullptr, true);
}

void RectTransform::Changed(bool sizeChanged) {
    if (!gameObject()) return;
    const RectTransform* p = drivenByCanvas_ ? nullptr : parentRect();
    SyncWith(p ? p->rect() : Rect{}, p != nullptr, sizeChanged);
}

void RectTransform::Awake() {
    if (Transform* t = transform()) t->hasRect_ = true;
    Sync();
}

void RectTransform::OnEnable() {
    Sync();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    Changed(true);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Fold a pending outside move in first, so that this value wins over it.
    if (gameObject() && hasWritten_ && !drivenByCanvas_) {
        Vector3 local = transform()->localPosition();
        if (local.x != written_.x || local.y != written_.y) Sync();
    }
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    Changed(false);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Changed(true);
}

void RectTransform::SetAll(Vector2 amin, Vector2 amax, Vector2 ap, Vector2 sd) {
    const bool sizeChanged = !(amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_);
    if (!sizeChanged && ap == anchoredPosition_) return;
    if (gameObject() && hasWritten_ && !drivenByCanvas_) {
        Vector3 local = transform()->localPosition();
        if (local.x != written_.x || local.y != written_.y) Sync();
    }
    anchorMin_ = amin;
    anchorMax_ = amax;
    anchoredPosition_ = ap;
    sizeDelta_ = sd;
    Changed(sizeChanged);
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x,
            anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    if (d.x == 0 && d.y == 0) return;
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    if (d.x == 0 && d.y == 0) return;
    sizeDelta_ += d;
    anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
    Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* p = drivenByCanvas_ ? nullptr : parentRect();
    const Vector2 parentSize = p ? p->rect().size() : Vector2{};
    Vector2 sd = sizeDelta_;
    At(sd, a) = size - Get(parentSize, a) * (Get(anchorMax_, a) - Get(anchorMin_, a));
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    At(amin, axis) = anchor;
    At(amax, axis) = anchor;
    At(sd, axis) = size;
    const float pv = Get(pivot_, axis);
    At(ap, axis) = end ? -inset - size * (1 - pv) : inset + size * pv;
    if (amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_ && ap == anchoredPosition_)
        return;
    const bool sizeChanged = !(amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_);
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    Changed(sizeChanged);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Matrix4x4& m = transform()->localToWorld();
    return {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace engine

// HUD elements as puzzle pieces: the stand-in over the element, the element drawn where the
// stand-in is, the drop test, taps passed on to the element's button, and the clean-up.
#include "game/puzzles/HudPiece.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "game/puzzles/DragDrop.h"

PW_REGISTER_COMPONENT(HudPiece);

void HudPiece::Fields(engine::FieldList<HudPiece>& f) {
    f.Add("hudObject", &HudPiece::hudObject)
        .Add("carry", &HudPiece::carry)
        .Add("level", &HudPiece::level)
        .Add("forwardTap", &HudPiece::forwardTap)
        .Add("margin", &HudPiece::margin);
}

namespace {

// What a HUD element looked like before any level used it. It stays on the element, so a level
// shown again before the old instance is gone still finds the element's true home.
class HudPieceHome : public engine::Behaviour {
  public:
    engine::Vector2 anchored{};
    bool raycastTarget = false;
};

engine::GameObject* FindByPath(const std::string& path) {
    engine::World* world = engine::World::current();
    if (!world || path.empty()) return nullptr;
    const size_t slash = path.find('/');
    engine::GameObject* root = world->FindObject(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

}  // namespace

bool HudPiece::Bind() {
    if (bound_) return true;
    engine::GameObject* go = FindByPath(hudObject);
    auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        engine::Log::Error("[HudPiece] " + gameObject()->path() + ": no HUD element \"" +
                           hudObject + "\"");
        bound_ = true;  // said once; the piece stays inert
        return false;
    }
    element_ = engine::Ref<engine::RectTransform>(rect);
    moved_ = element_;
    if (!carry.empty()) {
        engine::Transform* part = go->transform()->Find(carry);
        auto* partRect = part ? part->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (!partRect)
            engine::Log::Error("[HudPiece] " + gameObject()->path() + ": \"" + hudObject +
                               "\" has no part \"" + carry + "\"; the whole element moves");
        else
            moved_ = engine::Ref<engine::RectTransform>(partRect);
    }
    auto* g = go->GetComponent<engine::Graphic>();
    auto* home = moved_->gameObject()->GetComponent<HudPieceHome>();
    if (!home) {
        home = moved_->gameObject()->AddComponent<HudPieceHome>();
        home->anchored = moved_->anchoredPosition();
        home->raycastTarget = g && g->raycastTarget;
    }
    homeAnchored_ = home->anchored;
    graphicWasTarget_ = home->raycastTarget;
    if (g) {
        graphic_ = engine::Ref<engine::Graphic>(g);
        g->raycastTarget = false;  // presses go through to the stand-in
    }
    bound_ = true;
    return true;
}

bool HudPiece::MeasureHome(engine::Vector2& screenCentre, engine::Vector2& worldSize) {
    const engine::Camera* cam = engine::Camera::main();
    if (!moved_ || !cam) return false;
    moved_->SetAnchoredPosition(homeAnchored_);
    moved_->Sync();
    const auto c = moved_->GetWorldCorners();  // screen pixels on an overlay canvas
    screenCentre = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    // The finger may press anywhere on the element, even when only a part of it travels.
    const auto e = element_ ? element_->GetWorldCorners() : c;
    const engine::Vector3 lo = cam->ScreenToWorldPoint({e[0].x, e[0].y, 0});
    const engine::Vector3 hi = cam->ScreenToWorldPoint({e[2].x, e[2].y, 0});
    worldSize = {hi.x - lo.x, hi.y - lo.y};
    return true;
}

void HudPiece::Start() {
    if (Bind()) LateUpdate();
}

void HudPiece::LateUpdate() {
    if (!moved_) return;
    // Kept up every frame: a level instance on its way out gives the element back late.
    if (graphic_) graphic_->raycastTarget = false;
    engine::Vector2 homeScreen, size;
    if (!MeasureHome(homeScreen, size)) return;
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 w = cam->ScreenToWorldPoint({homeScreen.x, homeScreen.y, 0});
    homeWorld_ = {w.x, w.y, here.z};
    if (auto* box = GetComponent<engine::BoxCollider2D>())
        box->size = {size.x + 2 * margin, size.y + 2 * margin};
    // At rest the stand-in follows the element's layout (a new screen size moves the HUD).
    auto* drag = GetComponent<DragDrop>();
    const bool moving = pressed_ || placed_ || flyHome_.IsActive() || (drag && drag->isDragging);
    if (!moving) {
        transform()->SetPosition(homeWorld_);
        if (drag) drag->originPos = homeWorld_;
    }
    // The element is drawn where the stand-in is.
    const engine::Vector3 s = cam->WorldToScreenPoint(transform()->position());
    const engine::Canvas* canvas = moved_->GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    moved_->SetAnchoredPosition(homeAnchored_ + engine::Vector2{(s.x - homeScreen.x) / scale,
                                                                (s.y - homeScreen.y) / scale});
}

void HudPiece::OnMouseDown() {
    pressed_ = true;
    flyHome_.Kill();
    const engine::Vector3 p = engine::Input::mousePosition();
    pressScreen_ = {p.x, p.y};
}

void HudPiece::OnMouseUp() {
    if (!pressed_) return;
    pressed_ = false;
    const engine::Vector3 p = engine::Input::mousePosition();
    const bool tap = engine::Vector2::Distance(pressScreen_, {p.x, p.y}) <= kTapSlopPixels;
    if (tap && forwardTap && !placed_ && element_)
        if (auto* button = element_->gameObject()->GetComponent<engine::Button>()) button->Press();
    if (!level || placed_) return;
    if (level->CheckDrag()) {
        placed_ = true;
        return;
    }
    flyHome_ = engine::Tweens::Move(transform(), homeWorld_, kHomeSeconds);
}

void HudPiece::OnDisable() {
    flyHome_.Kill();
    if (moved_) moved_->SetAnchoredPosition(homeAnchored_);
    if (graphic_) graphic_->raycastTarget = graphicWasTarget_;
}

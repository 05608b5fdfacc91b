// The turning gesture: finger angle round the picture, unwrapped, then settled on release.
#include "game/puzzles/PictureTurn.h"

#include <cmath>
#include <numbers>

#include "engine/input/Input.h"
#include "engine/world2d/Camera.h"
#include "game/puzzles/GestureRules.h"

PW_REGISTER_COMPONENT(PictureTurn);

void PictureTurn::Fields(engine::FieldList<PictureTurn>& f) {
    f.Add("picture", &PictureTurn::picture)
        .Add("goalDegrees", &PictureTurn::goalDegrees)
        .Add("snapDegrees", &PictureTurn::snapDegrees)
        .Add("show", &PictureTurn::show)
        .Add("hide", &PictureTurn::hide)
        .Add("action", &PictureTurn::action);
}

engine::Transform* PictureTurn::Picture() const {
    return picture ? picture.get() : transform();
}

void PictureTurn::Awake() {
    baseZ_ = Picture()->localEulerAngles().z;
}

bool PictureTurn::FingerAngle(float& degrees) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Vector3 s = engine::Input::mousePosition();
    const engine::Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
    const engine::Vector3 c = Picture()->position();
    const float dx = w.x - c.x, dy = w.y - c.y;
    if (dx * dx + dy * dy < kDeadRadius * kDeadRadius) return false;
    degrees = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    return true;
}

void PictureTurn::Apply() {
    engine::Transform* p = Picture();
    engine::Vector3 e = p->localEulerAngles();
    e.z = baseZ_ + turned_;
    p->SetLocalEulerAngles(e);
}

void PictureTurn::OnMouseDown() {
    if (done_) return;
    settle_.Kill(true);  // a quick second turn starts from where the first settled
    pressed_ = true;
    tracking_ = FingerAngle(lastAngle_);
}

void PictureTurn::OnMouseDrag() {
    if (!pressed_) return;
    float now = 0;
    if (!FingerAngle(now)) return;
    if (!tracking_) {
        tracking_ = true;
        lastAngle_ = now;
        return;
    }
    turned_ += gesture_rules::SweptDegrees(lastAngle_, now);
    lastAngle_ = now;
    Apply();
}

void PictureTurn::OnMouseUp() {
    if (!pressed_) return;
    pressed_ = false;
    tracking_ = false;
    const float rest = gesture_rules::SnapDegrees(turned_, snapDegrees);
    const bool reached = gesture_rules::TurnReaches(rest, goalDegrees);
    engine::Transform* p = Picture();
    engine::Vector3 e = p->localEulerAngles();
    e.z = baseZ_ + rest;
    settle_ = engine::Tweens::LocalRotate(p, e, kSettleSeconds, engine::RotateMode::Beyond360);
    turned_ = rest;
    if (!reached) return;
    done_ = true;
    for (auto& g : hide)
        if (g) g->SetActive(false);
    for (auto& g : show)
        if (g) g->SetActive(true);
    action.Invoke();
}

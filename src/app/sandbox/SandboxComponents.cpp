// Sandbox behaviours: a sequence driving tweens, and pointer following.
#include "app/sandbox/SandboxComponents.h"

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/world2d/Camera.h"

using engine::Tweens;

// Two small behaviours: one repeats a scale pulse from an endless sequence, with an optional spin
// set up once at the start, and the other moves its object to the pointer every frame.
void SandboxPulse::Fields(engine::FieldList<SandboxPulse>& f) {
    f.Add("period", &SandboxPulse::period)
        .Add("pulseScale", &SandboxPulse::pulseScale)
        .Add("spinSeconds", &SandboxPulse::spinSeconds);
}

void SandboxPulse::Start() {
    if (spinSeconds > 0) {
        // Each loop turns a further -360 degrees about z, and linear easing keeps the speed even
        // where loops join.
        Tweens::LocalRotate(transform(), {0, 0, -360}, spinSeconds, engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }
    StartSequence(PulseForever());
}

engine::Sequence SandboxPulse::PulseForever() {
    // Read once, before the first pulse, so that pulses do not build on each other: with rest 2
    // and pulseScale 1.25 each one peaks at 2.5.
    const float rest = transform()->localScale().x;
    for (;;) {
        co_await engine::Seconds{period};
        ++pulses_;
        // The two Yoyo loops grow for 0.15 s and shrink back for 0.15 s.
        Tweens::Scale(transform(), rest * pulseScale, 0.15f)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(2, engine::LoopType::Yoyo);
    }
}

void FollowPointer::Fields(engine::FieldList<FollowPointer>& f) {
    f.Add("onlyWhileHeld", &FollowPointer::onlyWhileHeld);
}

void FollowPointer::Update() {
    if (onlyWhileHeld && !engine::Input::GetMouseButton(0)) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 p = engine::Input::mousePosition();
    engine::Vector3 world = cam->ScreenToWorldPoint({p.x, p.y, 0});
    transform()->SetPosition({world.x, world.y, transform()->position().z});
}

PW_REGISTER_COMPONENT(SandboxPulse);
PW_REGISTER_COMPONENT(FollowPointer);

// Draggable sprites: press, follow, drop and the return home.
#include "game/puzzles/DragDrop.h"

#include <exception>

#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/tween/Tween.h"
#include "engine/world2d/Camera.h"

PW_REGISTER_COMPONENT(DragDrop);

void DragDrop::Fields(engine::FieldList<DragDrop>& f) {
    f.Add("autoBack", &DragDrop::autoBack);
}

engine::Vector3 DragDrop::PointerWorld() {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 screen = engine::Input::mousePosition();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : screen;
}

void DragDrop::Start() {
    spr = GetComponent<engine::SpriteRenderer>();
    if (spr) orderLayer = spr->sortingOrder();
    originPos = transform()->position();
    isPlaying = true;
}

void DragDrop::OnMouseDown() {
    // Handled even when frozen, so listeners still hear of the press.
    isDragging = true;
    mouseDragStartPosition = PointerWorld();
    spriteDragStartPosition = transform()->position();
    if (spr) spr->SetSortingOrder(kDragSortingOrder);
    LevelBus::Post(EventID::IsDrag);
}

void DragDrop::OnMouseDrag() {
    if (!isDragging || !isPlaying) return;
    // The object keeps its offset to the finger and its own depth.
    const engine::Vector3 now = PointerWorld();
    const engine::Vector3 p = spriteDragStartPosition + (now - mouseDragStartPosition);
    transform()->SetPosition(p);
    const engine::Vector2 moved{p.x - originPos.x, p.y - originPos.y};
    if (moved.magnitude() > kSoundDistance && !alreadyPlaySound) {
        SoundManager::Play("Move_Drag");
        alreadyPlaySound = true;
    }
}

void DragDrop::OnMouseUp() {
    isDragging = false;
    alreadyPlaySound = false;
    if (spr) spr->SetSortingOrder(orderLayer);
    if (!autoBack) return;
    // Handlers test the drop where it was released; the object goes home a moment later.
    LevelBus::Post(EventID::CheckDrag);
    engine::Ref<DragDrop> self(this);
    engine::Tweens::DelayedCall(kBackDelaySeconds, [self] {
        if (self) self->BackToOriginPos();
    }).SetTarget(gameObject());
}

void DragDrop::BackToOriginPos() {
    transform()->SetPosition(originPos);
    auto* skeleton = GetComponent<engine::SkeletonAnimation>();
    if (!skeleton) return;
    try {
        skeleton->PlayAnimation("1", false);
    } catch (const std::exception& e) {
        engine::Log::Error("[DragDrop] animation \"1\" on " + gameObject()->path() + ": " +
                           e.what());
    }
}

// The base of the game's panel classes: Show/Hide over the panel's UIAnimation, and UIState.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "game/ui/UIAnimation.h"

class UICore : public engine::Behaviour {
  public:
    engine::Ref<UIAnimation> anim;

    static void Fields(engine::FieldList<UICore>& f);

    // Creation: anim becomes the UIAnimation on the same object. Subclasses call this first.
    void Awake() override;
    // Shows with playback (a slide-in arrives from endPos); onDone runs when it has finished.
    virtual void Show(UIAction onDone);
    virtual void Hide();
    // The panel's status (IsHide without an animation).
    UIAnimation::UIAnimStatus state() const;
};

// Holds the on-screen log view of test scenes; it has no behaviour of its own.
class UIState : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> logScroller;

    static void Fields(engine::FieldList<UIState>& f);
};

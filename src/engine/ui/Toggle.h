// An on/off control (Toggle) and the group that keeps one of several toggles on.
#pragma once

#include <vector>

#include "engine/serialize/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class ToggleGroup;

// An on/off control. Clicking flips it; in a group, turning one on turns the others off.
// Switching never changes what the layout sees: the check mark fades by alpha, the state label
// changes its words, and the background changes colour, so the control stays where the finger
// expects it for the next click.
class Toggle final : public Selectable {
  public:
    SceneEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // shown while on (the check mark); may be empty
    Ref<ToggleGroup> group;
    // The background (the target graphic) and the state label take their scene colours while
    // on and this one while off, so the two states never look alike.
    Color offColor{0.612f, 0.639f, 0.686f, 1};  // #9CA3AF, a neutral grey
    // An optional label showing the state in words ("on" / "off").
    Ref<Text> stateText;
    std::string onText = "on";
    std::string offText = "off";

    static void Fields(FieldList<Toggle>& f);
    ~Toggle() override;

    bool isOn() const { return isOn_; }
    // Changes the state and notifies onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData&) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
    bool haveOnColor_ = false, haveLabelColor_ = false;
    Color onColor_, labelOnColor_;
    ToggleGroup* registeredIn_ = nullptr;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup final : public UIBehaviour {
  public:
    bool allowSwitchOff = false;

    static void Fields(FieldList<ToggleGroup>& f);
    ~ToggleGroup() override;

    bool AnyTogglesOn() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void Start() override;
    bool receivesFrameCallbacks() const override { return true; }

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);
    std::vector<Toggle*> toggles_;
};

}  // namespace engine

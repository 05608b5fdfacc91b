// An on/off control (Toggle) and the group that keeps one of several toggles on.
#pragma once

#include <vector>

#include "platform/serialize/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off control. Clicking flips it; in a group, turning one on turns the others off.
class Toggle final : public Selectable {
  public:
    SceneEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // shown while on (the check mark); may be empty
    Ref<ToggleGroup> group;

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

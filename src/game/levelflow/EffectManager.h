// Shows the win effect when the victory popup opens.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class EffectManager : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> efxWin;  // the win effect

    static void Fields(engine::FieldList<EffectManager>& f);

    // The last EffectManager created, or null.
    static EffectManager* instance();

    void Awake() override;
    void OnDestroy() override;

    // Activates the live manager's win effect (nothing without a manager or an effect).
    static void SpawnEfxWin();
};

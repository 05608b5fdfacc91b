// The win effect holder.
#include "game/levelflow/EffectManager.h"

#include "engine/core/World.h"

PW_REGISTER_COMPONENT(EffectManager);

namespace {
engine::Ref<EffectManager> g_instance;
void ResetInstance() {
    g_instance.reset();
}
}  // namespace

void EffectManager::Fields(engine::FieldList<EffectManager>& f) {
    f.Add("efxWin", &EffectManager::efxWin);
}

EffectManager* EffectManager::instance() {
    return g_instance.get();
}

void EffectManager::Awake() {
    static const bool registered = (engine::RegisterStaticReset(&ResetInstance), true);
    (void)registered;
    g_instance = this;
}

void EffectManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void EffectManager::SpawnEfxWin() {
    EffectManager* live = g_instance.get();
    if (live && live->efxWin) live->efxWin->SetActive(true);
}

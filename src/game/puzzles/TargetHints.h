// Hint helpers shared by the puzzle kinds: a target's hint sprite is the last child of its
// object, and a hint points at the first target not yet finished.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/MainItem.h"

namespace target_hints {

// The last child of `t` when it carries a sprite, else null.
inline engine::GameObject* HintSprite(engine::Transform* t) {
    if (!t || t->childCount() == 0) return nullptr;
    engine::Transform* last = t->GetChild(t->childCount() - 1);
    return last->gameObject()->GetComponent<engine::SpriteRenderer>() ? last->gameObject()
                                                                      : nullptr;
}

inline void SetHintSprite(engine::Transform* t, bool active) {
    if (engine::GameObject* s = HintSprite(t)) s->SetActive(active);
}

// Marks a target done and hides its hint sprite.
inline void Finish(MainItem& item) {
    item.isHintChosen = false;
    item.isFinish = true;
    SetHintSprite(item.transform.get(), false);
}

// Points the hint at the level's first unfinished target: marks it, shows its hint sprite and
// posts its hint text. False when every target is finished.
inline bool ShowNext(Level& level) {
    for (MainItem& item : level.listTarget) {
        if (item.isFinish) continue;
        item.isHintChosen = true;
        SetHintSprite(item.transform.get(), true);
        level.PostHintText(static_cast<int>(item.index));
        return true;
    }
    return false;
}

}  // namespace target_hints

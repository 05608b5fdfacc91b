// Combining two pieces into a third: the drop test on each release, then the swap.
#include "game/puzzles/CombinePieces.h"

#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelRules.h"

PW_REGISTER_COMPONENT(CombinePieces);

void CombinePieces::Fields(engine::FieldList<CombinePieces>& f) {
    f.Add("piece", &CombinePieces::piece)
        .Add("partner", &CombinePieces::partner)
        .Add("distance", &CombinePieces::distance)
        .Add("hide", &CombinePieces::hide)
        .Add("show", &CombinePieces::show)
        .Add("action", &CombinePieces::action);
}

void CombinePieces::OnEnable() {
    LevelBus::On(EventID::CheckDrag, checkDragHandler());
}

void CombinePieces::OnDisable() {
    LevelBus::Off(EventID::CheckDrag, checkDragHandler());
}

bool CombinePieces::TryCombine() {
    if (combined_) return true;
    if (!piece || !partner) return false;
    if (!piece->gameObject()->activeInHierarchy() || !partner->gameObject()->activeInHierarchy())
        return false;
    if (!level_rules::DropPasses(0, true, distance, piece->transform()->position(),
                                 partner->position()))
        return false;
    combined_ = true;
    for (auto& g : hide)
        if (g) g->SetActive(false);
    for (auto& g : show)
        if (g) g->SetActive(true);
    SoundManager::Play("Collect");
    action.Invoke();
    return true;
}

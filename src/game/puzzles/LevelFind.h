// A find level: pieces of evidence hidden in the scene. The level is solved when the last
// required piece has been zoomed in and closed again; optional pieces never solve it alone.
#pragma once

#include <vector>

#include "game/levelflow/Level.h"
#include "engine/core/Object.h"
#include "game/puzzles/Evidence.h"

class LevelFind : public Level {
  public:
    // Real seconds between the last required piece closing and the result.
    static constexpr float kWinDelay = 0.5f;

    std::vector<engine::Ref<Evidence>> listMainEvidence;  // still to find (found ones leave)
    std::vector<engine::Ref<Evidence>> listSubEvidence;   // optional pieces
    std::vector<engine::Ref<Evidence>> listFindEvidence;  // required pieces found, in order

    LevelFind() { levelType = LevelType::FIND; }

    static void Fields(engine::FieldList<LevelFind>& f);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void ShowHintHandler(const EventParam& payload) override;

    void FindEvidenceHandler(const EventParam& payload);
    void CollectEvidenceHandler(const EventParam& payload);

    // Per tracked item: a tap on its hint sprite, a short move, back, then the view's centre.
    std::vector<engine::Vector2> TutorialPath() const;

  private:
    template <class F>
    void ForEachRegistration(F&& f);
};

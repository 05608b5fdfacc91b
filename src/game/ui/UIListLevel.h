// The level grid: one numbered button per stage in a recycling grid, filled when the panel
// starts to show and moved so that the current stage comes first.
#pragma once

#include <vector>

#include "engine/ui/RecyclingGridView.h"
#include "game/ui/UICore.h"
#include "game/ui/UILevel.h"

class UIListLevel : public UICore {
  public:
    engine::Ref<engine::GameObject> content;  // scene data, not used by code
    engine::Ref<engine::ScrollRect> sr;       // scene data, not used by code
    engine::Ref<engine::Button> btnBack, btnSetting;
    engine::Ref<engine::RecyclingGridView> mLoopGridView;
    std::vector<engine::Ref<UILevel>> uILevels;
    bool loopgridInit = false;

    static void Fields(engine::FieldList<UIListLevel>& f);

    void Start() override;
    // Shows with playback; the grid is filled as the entrance starts.
    void Show(UIAction onDone) override;
    // Initialises the grid once, redraws the stages won since the last time, and moves to the
    // current stage.
    void createButton();
    // The grid's item factory.
    engine::GameObject* OnGetItemByRowColumn(engine::RecyclingGridView& gridView, int itemIndex,
                                             int row, int column);
};

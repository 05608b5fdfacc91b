// One item of the level grid: the level number, locked or open, the highest open level marked.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class UILevel : public engine::Behaviour {
  public:
    engine::Ref<engine::UIImage> img;  // background
    engine::Ref<engine::Text> text, smallText;
    engine::Ref<engine::UIImage> unlock;
    engine::Ref<engine::GameObject> iconLock, selected;
    engine::Ref<engine::Button> btn;
    engine::ContentId current, done, sprLock;  // backgrounds: current stage, other open, locked
    int index = 0;                             // the stage index shown
    bool initialized = false;                  // filled at least once by the grid

    static void Fields(engine::FieldList<UILevel>& f);

    // Shows stage `_index` (nothing happens when the catalogue has no such stage).
    void FillData(int _index);
    // Makes the stage current, closes the list and starts the level.
    void GoToLevel();
};

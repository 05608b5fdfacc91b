// One button of the level map: locked, the current stage, or an open stage.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class UILevelMap : public engine::Behaviour {
  public:
    engine::Ref<engine::UIImage> img;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> btn;
    engine::ContentId current, done, sprLock;
    int index = 0;  // the stage index

    static void Fields(engine::FieldList<UILevelMap>& f);

    void FillData(int _index);
    // Shows the stage's state; a stage the catalogue does not have leaves the button untouched.
    void UpdateStatus();
    // Clicks, makes the stage current, closes the list and starts the level.
    void GoToLevel();
};

// The level map: copies of a map segment stacked in a scroll view, with one button per stage
// numbered from the bottom segment up, a marker over the current stage and a button that
// scrolls back to it while the marker is out of view.
#pragma once

#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/UICore.h"
#include "game/ui/UILevelMap.h"

class UIListLevelMap : public UICore {
  public:
    engine::Ref<engine::VerticalLayoutGroup> content;
    engine::Ref<engine::ScrollRect> sr;
    engine::Ref<engine::Button> btnDirection, btnSetting, btnDaily;
    engine::Ref<engine::GameObject> mapPrefab;  // the segment template
    engine::Ref<engine::GameObject> direction;  // the marker over the current stage
    engine::Ref<engine::GameObject> top, bot;   // the band in which the marker counts as visible
    std::vector<engine::Ref<UILevelMap>> uILevels;
    std::vector<engine::Ref<engine::GameObject>> listPath;
    int numberOfPrefab = 6;
    // The layout's top padding: a negative value tucks the spare top of the first (topmost)
    // segment under the screen edge. It must leave that segment's buttons inside the content,
    // or the scroll view can never bring them into view, so it belongs to the segment art.
    int topPadding = -1450;
    bool dataLoaded = false;

    static void Fields(engine::FieldList<UIListLevelMap>& f);

    // Creation: the panel step, then the map builds itself when the player data is loaded.
    void Awake() override;
    void Start() override;
    // Each activation once built: buttons refreshed, marker moved, scroll back to it.
    void OnEnable() override;
    void OnDestroy() override;

    // Builds the segments and numbers their buttons (once per data load).
    void BuildMap();
    void BackToCurrentLevel();
    // Scrolls `scroller` so that `child` sits at `offset` from the view's centre line.
    static void SnapTo(engine::ScrollRect& scroller, engine::Transform& child,
                       engine::Vector2 offset);
    // Shows the direction button while the marker is outside the band.
    void CheckDirection(engine::Vector2 value);

  private:
    UILevelMap* CurrentButton() const;
    void Refresh();
};

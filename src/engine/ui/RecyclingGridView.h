// A vertical grid of many items inside a scroll view, of which only the rows in view (plus one
// row below them) exist at a time: rows that scroll out are recycled for rows that scroll in.
//
// The game gives the item count and a factory; the factory makes or recycles an item with
// CreateItem("TemplateName"), fills it for the item index and returns it; the grid places it.
// Item templates are objects of the scene (inactive), listed in `itemTemplates` and known by
// their names. Sizes are canvas units; row 0 is at the top of the content.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

class RecyclingGridView final : public UIBehaviour {
  public:
    // Makes (through CreateItem) and fills the item of `itemIndex`, shown at (row, column).
    using Factory =
        std::function<GameObject*(RecyclingGridView& grid, int itemIndex, int row, int column)>;

    Ref<ScrollRect> scrollRect;  // the scroll view whose content the grid fills
    std::vector<Ref<GameObject>> itemTemplates;
    int columns = 3;
    Vector2 cellSize{200, 200};
    Vector2 spacing{20, 20};
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0;

    static void Fields(FieldList<RecyclingGridView>& f);

    // Starts the grid with `itemCount` items; the items in view are made at once.
    void Init(int itemCount, Factory factory);
    bool initialized() const { return static_cast<bool>(factory_); }
    int itemCount() const { return itemCount_; }
    void SetItemCount(int itemCount);

    // A recycled item of that template, or a new copy; active, under the content. Null with an
    // error when no template has the name.
    GameObject* CreateItem(std::string_view templateName);
    // Makes the item of `itemIndex` again through the factory, if it is in view.
    void RefreshItem(int itemIndex);
    void RefreshAll();
    // Scrolls so that the row of `itemIndex` starts at the top of the view, `offset.y` further
    // down (clamped to the content), and stops the scroll view's motion.
    void MoveToItem(int itemIndex, Vector2 offset = {});

    // The item shown for `itemIndex`, or null when it is out of view.
    GameObject* ItemAt(int itemIndex) const;
    // How many items exist (shown) now.
    int shownCount() const { return static_cast<int>(shown_.size()); }

    void LateUpdate() override;
    void OnDestroy() override;
    bool receivesFrameCallbacks() const override { return true; }

  private:
    struct Shown {
        int index;
        Ref<GameObject> item;
    };
    struct Pooled {
        std::string templateName;
        Ref<GameObject> item;
    };
    RectTransform* content() const;
    int rowCount() const;
    float rowStep() const { return std::max(1.0f, cellSize.y + spacing.y); }
    void LayoutContent();
    void UpdateVisible(bool force);
    void Show(int index);
    void Release(size_t shownPosition);
    void Place(GameObject& item, int index);

    Factory factory_;
    int itemCount_ = 0;
    int firstRow_ = -1, lastRow_ = -1;
    std::vector<Shown> shown_;
    std::vector<Pooled> pool_;
    // Which template each live item came from, so a released item goes back to its own pool.
    std::vector<Pooled> origins_;
};

}  // namespace engine

// A recycling vertical grid inside a scroll view.
#include "engine/ui/RecyclingGridView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void RecyclingGridView::Fields(FieldList<RecyclingGridView>& f) {
    f.Add("scrollRect", &RecyclingGridView::scrollRect)
        .Add("itemTemplates", &RecyclingGridView::itemTemplates)
        .Add("columns", &RecyclingGridView::columns)
        .Add("cellSize", &RecyclingGridView::cellSize)
        .Add("spacing", &RecyclingGridView::spacing)
        .Add("paddingTop", &RecyclingGridView::paddingTop)
        .Add("paddingBottom", &RecyclingGridView::paddingBottom)
        .Add("paddingLeft", &RecyclingGridView::paddingLeft);
}

PW_REGISTER_COMPONENT(RecyclingGridView);

RectTransform* RecyclingGridView::content() const {
    ScrollRect* scroll = scrollRect.get();
    return scroll ? scroll->content.get() : nullptr;
}

int RecyclingGridView::rowCount() const {
    int perRow = std::max(1, columns);
    return (itemCount_ + perRow - 1) / perRow;
}

void RecyclingGridView::Init(int itemCount, Factory factory) {
    factory_ = std::move(factory);
    SetItemCount(itemCount);
}

void RecyclingGridView::SetItemCount(int itemCount) {
    itemCount_ = std::max(0, itemCount);
    // Items past the new end go back to the pool.
    for (size_t i = shown_.size(); i-- > 0;)
        if (shown_[i].index >= itemCount_) Release(i);
    LayoutContent();
    UpdateVisible(true);
}

void RecyclingGridView::LayoutContent() {
    RectTransform* c = content();
    if (!c) {
        Log::Error("[RecyclingGridView] " + gameObject()->name() + " has no scroll view content");
        return;
    }
    // The content hangs from the top of the view and grows downwards.
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    int rows = rowCount();
    float height =
        paddingTop + paddingBottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

GameObject* RecyclingGridView::CreateItem(std::string_view templateName) {
    RectTransform* c = content();
    for (size_t i = 0; i < pool_.size(); ++i) {
        if (pool_[i].templateName != templateName) continue;
        GameObject* item = pool_[i].item.get();
        Pooled entry = std::move(pool_[i]);
        pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!item) continue;  // destroyed by someone else meanwhile
        item->SetActive(true);
        origins_.push_back(std::move(entry));
        return item;
    }
    for (const Ref<GameObject>& t : itemTemplates) {
        const GameObject* tmpl = t.get();
        if (!tmpl || tmpl->name() != templateName) continue;
        GameObject* item = Instantiate(tmpl, c ? c->gameObject()->transform() : nullptr);
        item->SetName(std::string(templateName));
        item->SetActive(true);
        origins_.push_back({std::string(templateName), Ref<GameObject>(item)});
        return item;
    }
    Log::Error("[RecyclingGridView] no item template named \"" + std::string(templateName) + "\"");
    return nullptr;
}

void RecyclingGridView::Place(GameObject& item, int index) {
    auto* rect = item.GetComponent<RectTransform>();
    if (!rect) return;
    int perRow = std::max(1, columns);
    int row = index / perRow, column = index % perRow;
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(cellSize);
    rect->SetAnchoredPosition({paddingLeft + column * (cellSize.x + spacing.x) + cellSize.x / 2,
                               -(paddingTop + row * rowStep() + cellSize.y / 2)});
}

void RecyclingGridView::Show(int index) {
    if (!factory_) return;
    int perRow = std::max(1, columns);
    GameObject* item = factory_(*this, index, index / perRow, index % perRow);
    if (!item) return;
    Place(*item, index);
    shown_.push_back({index, Ref<GameObject>(item)});
}

void RecyclingGridView::Release(size_t shownPosition) {
    Ref<GameObject> item = shown_[shownPosition].item;
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(shownPosition));
    GameObject* object = item.get();
    if (!object) return;
    object->SetActive(false);
    for (size_t i = 0; i < origins_.size(); ++i) {
        if (origins_[i].item.get() != object) continue;
        pool_.push_back(std::move(origins_[i]));
        origins_.erase(origins_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void RecyclingGridView::UpdateVisible(bool force) {
    RectTransform* c = content();
    ScrollRect* scroll = scrollRect.get();
    if (!c || !scroll || !factory_) return;
    RectTransform* view = scroll->viewport.get() ? scroll->viewport.get() : scroll->rectTransform();
    float viewHeight = view ? view->size().y : 0;
    float offset = std::max(0.0f, c->anchoredPosition().y);  // how far the content moved up
    int rows = rowCount();
    int first = 0, last = -1;
    if (rows > 0) {
        first = std::clamp(static_cast<int>(std::floor((offset - paddingTop) / rowStep())), 0,
                           rows - 1);
        // The last row that starts above the view's bottom edge, then one row beyond it, so a
        // slow scroll never shows an empty cell.
        float bottom = offset + viewHeight - paddingTop;
        int lastInView = static_cast<int>(std::ceil(bottom / rowStep())) - 1;
        last = std::clamp(lastInView + 1, first, rows - 1);
    }
    if (!force && first == firstRow_ && last == lastRow_) return;
    firstRow_ = first;
    lastRow_ = last;
    int perRow = std::max(1, columns);
    int firstIndex = first * perRow, lastIndex = std::min(itemCount_ - 1, (last + 1) * perRow - 1);
    for (size_t i = shown_.size(); i-- > 0;)
        if (shown_[i].index < firstIndex || shown_[i].index > lastIndex || !shown_[i].item.get())
            Release(i);
    for (int index = firstIndex; index <= lastIndex; ++index)
        if (!ItemAt(index)) Show(index);
}

void RecyclingGridView::RefreshItem(int itemIndex) {
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].index != itemIndex) continue;
        Release(i);
        Show(itemIndex);
        return;
    }
}

void RecyclingGridView::RefreshAll() {
    while (!shown_.empty())
        Release(shown_.size() - 1);
    UpdateVisible(true);
}

void RecyclingGridView::MoveToItem(int itemIndex, Vector2 offset) {
    RectTransform* c = content();
    ScrollRect* scroll = scrollRect.get();
    if (!c || !scroll) return;
    RectTransform* view = scroll->viewport.get() ? scroll->viewport.get() : scroll->rectTransform();
    float viewHeight = view ? view->size().y : 0;
    int row = std::clamp(itemIndex, 0, std::max(0, itemCount_ - 1)) / std::max(1, columns);
    float maxOffset = std::max(0.0f, c->size().y - viewHeight);
    // The first row starts at the very top, padding included.
    float rowTop = row == 0 ? 0.0f : paddingTop + row * rowStep();
    float y = std::clamp(rowTop + offset.y, 0.0f, maxOffset);
    c->SetAnchoredPosition({c->anchoredPosition().x, y});
    scroll->StopMovement();
    UpdateVisible(true);
}

GameObject* RecyclingGridView::ItemAt(int itemIndex) const {
    for (const Shown& s : shown_)
        if (s.index == itemIndex) return s.item.get();
    return nullptr;
}

void RecyclingGridView::LateUpdate() {
    UpdateVisible(false);
}

void RecyclingGridView::OnDestroy() {
    shown_.clear();
    pool_.clear();
    origins_.clear();
    factory_ = nullptr;
}

}  // namespace engine

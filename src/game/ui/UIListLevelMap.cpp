// The level map.
#include "game/ui/UIListLevelMap.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/world2d/Screen.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/foundation/TransformExtend.h"
#include "game/levelflow/LevelBus.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
// The marker hangs this far above its button (canvas units).
constexpr float kMarkerHeight = 330;
}  // namespace

void UIListLevelMap::Fields(engine::FieldList<UIListLevelMap>& f) {
    f.Inherit<UICore>();
    f.Add("content", &UIListLevelMap::content)
        .Add("sr", &UIListLevelMap::sr)
        .Add("btnDirection", &UIListLevelMap::btnDirection)
        .Add("btnSetting", &UIListLevelMap::btnSetting)
        .Add("btnDaily", &UIListLevelMap::btnDaily)
        .Add("mapPrefab", &UIListLevelMap::mapPrefab)
        .Add("direction", &UIListLevelMap::direction)
        .Add("top", &UIListLevelMap::top)
        .Add("bot", &UIListLevelMap::bot)
        .Add("numberOfPrefab", &UIListLevelMap::numberOfPrefab)
        .Add("topPadding", &UIListLevelMap::topPadding);
}

PW_REGISTER_COMPONENT(UIListLevelMap);

void UIListLevelMap::Awake() {
    UICore::Awake();
    DataManager::OnDataLoaded.Add(this, [this] { BuildMap(); });
    // A map first shown after the data loaded (a panel that starts hidden wakes only then)
    // builds at once.
    if (DataManager::userData()) BuildMap();
}

void UIListLevelMap::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
}

void UIListLevelMap::Start() {
    auto wire = [](const engine::Ref<engine::Button>& button, std::function<void()> action) {
        if (engine::Button* b = button.get())
            b->onClick.AddListener([action] {
                SoundManager::Play("Button");
                action();
            });
    };
    wire(btnDirection, [this] { BackToCurrentLevel(); });
    wire(btnSetting, [] { LevelBus::Post(EventID::ShowSetting); });
    wire(btnDaily, [] { LevelBus::Post(EventID::OpenDaily); });
}

void UIListLevelMap::BuildMap() {
    StagesAsset* stages = DataManager::stagesAsset();
    engine::VerticalLayoutGroup* layout = content.get();
    GameObject* tmpl = mapPrefab.get();
    if (!stages || !layout || !tmpl) {
        engine::Log::Error("[UIListLevelMap] " + gameObject()->name() +
                           " needs the catalogue, a content layout and a segment template");
        return;
    }
    dataLoaded = true;
    if (engine::Button* daily = btnDaily.get()) daily->gameObject()->SetActive(false);
    for (auto& path : listPath)
        if (GameObject* old = path.get()) engine::Destroy(old);
    uILevels.clear();
    listPath.clear();

    // More stages than the six segments hold get more segments, so every stage has a button.
    const int stageCount = static_cast<int>(stages->list.size());
    int slotsPerSegment = 0;
    if (tmpl->transform()->childCount() > 0)
        for (Transform* slot : TransformExtend::GetChilds(tmpl->transform()->GetChild(0)))
            if (slot->gameObject()->GetComponent<UILevelMap>()) ++slotsPerSegment;
    int copies = std::max(1, numberOfPrefab);
    if (slotsPerSegment > 0)
        copies = std::max(copies, (stageCount + slotsPerSegment - 1) / slotsPerSegment);

    Transform* parent = layout->gameObject()->transform();
    for (int i = 0; i < copies; ++i) {
        GameObject* copy = engine::Instantiate(tmpl, parent);
        copy->SetActive(true);
        listPath.emplace_back(copy);
    }

    // Numbered from the last created copy (the bottom of the map) to the first.
    int counter = 0;
    for (int c = copies - 1; c >= 0; --c) {
        Transform* segment = listPath[static_cast<size_t>(c)]->transform();
        if (segment->childCount() > 0) {
            for (Transform* slot : TransformExtend::GetChilds(segment->GetChild(0))) {
                UILevelMap* button = slot->gameObject()->GetComponent<UILevelMap>();
                if (button && counter < stageCount) {
                    button->index = counter++;
                    button->UpdateStatus();
                    uILevels.emplace_back(button);
                } else {
                    slot->gameObject()->SetActive(false);
                }
            }
        }
        int last = segment->childCount() - 1;
        if (c == 0 && last >= 2) segment->GetChild(last)->gameObject()->SetActive(true);
        if (segment->childCount() > 1) {
            Transform* decorations = segment->GetChild(1);
            int pick = engine::Random::Range(0, 3);
            for (int d = 0; d < decorations->childCount(); ++d)
                decorations->GetChild(d)->gameObject()->SetActive(d == pick);
        }
    }

    layout->padding.top = topPadding;
    if (auto* rect = layout->gameObject()->GetComponent<engine::RectTransform>()) {
        float segmentHeight = 0;
        if (auto* tmplRect = tmpl->GetComponent<engine::RectTransform>())
            segmentHeight = tmplRect->size().y;
        rect->SetSizeWithCurrentAnchors(
            engine::RectTransform::Axis::Vertical,
            segmentHeight * static_cast<float>(copies) +
                static_cast<float>(layout->padding.bottom + layout->padding.top));
    }
    if (parent->childCount() > 0) parent->GetChild(0)->SetAsLastSibling();

    if (engine::ScrollRect* scroll = sr.get())
        scroll->onValueChanged.AddListener([this](Vector2 v) { CheckDirection(v); });
    CheckDirection({});
    if (gameObject()->activeInHierarchy()) Refresh();
}

void UIListLevelMap::OnEnable() {
    if (dataLoaded) Refresh();
}

UILevelMap* UIListLevelMap::CurrentButton() const {
    const StageData* current = DataManager::CurrentStage();
    if (!current || current->index < 0 || static_cast<size_t>(current->index) >= uILevels.size())
        return nullptr;
    return uILevels[static_cast<size_t>(current->index)].get();
}

void UIListLevelMap::Refresh() {
    for (auto& button : uILevels)
        if (UILevelMap* b = button.get()) b->UpdateStatus();
    UILevelMap* current = CurrentButton();
    GameObject* marker = direction.get();
    if (!current || !marker) return;
    marker->transform()->SetParent(current->gameObject()->transform(), false);
    marker->transform()->SetLocalPosition({0, kMarkerHeight, 0});
    engine::Ref<UIListLevelMap> self(this);
    engine::Tweens::DelayedCall(
        0.1f,
        [self] {
            if (UIListLevelMap* map = self.get()) map->BackToCurrentLevel();
        },
        true);
}

void UIListLevelMap::BackToCurrentLevel() {
    UILevelMap* current = CurrentButton();
    engine::ScrollRect* scroll = sr.get();
    if (!current || !scroll) return;
    SnapTo(*scroll, *current->gameObject()->transform(),
           {0, static_cast<float>(engine::Screen::height() / 2)});
}

void UIListLevelMap::SnapTo(engine::ScrollRect& scroller, Transform& child, Vector2 offset) {
    engine::Canvas::ForceUpdateCanvases();
    engine::RectTransform* contentRect = scroller.content.get();
    if (!contentRect) return;
    Transform* view = scroller.gameObject()->transform();
    Vector3 c = view->InverseTransformPoint(contentRect->gameObject()->transform()->position());
    Vector3 p = view->InverseTransformPoint(child.position());
    Vector2 target{offset.x + c.x - p.x, offset.y + c.y - p.y};
    if (!scroller.horizontal) target.x = c.x;
    if (!scroller.vertical) target.y = c.y;
    contentRect->SetAnchoredPosition(target);
    scroller.StopMovement();
}

void UIListLevelMap::CheckDirection(Vector2) {
    engine::Button* button = btnDirection.get();
    GameObject* marker = direction.get();
    GameObject* upper = top.get();
    GameObject* lower = bot.get();
    if (!button || !marker || !upper || !lower) return;
    float y = marker->transform()->position().y;
    button->gameObject()->SetActive(y < lower->transform()->position().y ||
                                    y > upper->transform()->position().y);
}

// A find level: tracking the pieces, the collection tray, hints and the win.
#include "game/puzzles/LevelFind.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "game/levelflow/LevelBus.h"

PW_REGISTER_COMPONENT(LevelFind);

namespace {

// The hint sprite is the last child of a tracked object.
engine::GameObject* HintSprite(engine::Transform* t) {
    if (!t || t->childCount() == 0) return nullptr;
    engine::GameObject* last = t->GetChild(t->childCount() - 1)->gameObject();
    return last->GetComponent<engine::SpriteRenderer>() ? last : nullptr;
}

}  // namespace

void LevelFind::Fields(engine::FieldList<LevelFind>& f) {
    f.Inherit<Level>();
    // A find level that is not multiple-choice times its result with this scene value.
    f.Add("duration2", &LevelFind::duration2)
        .Add("listMainEvidence", &LevelFind::listMainEvidence)
        .Add("listSubEvidence", &LevelFind::listSubEvidence);
}

template <class F>
void LevelFind::ForEachRegistration(F&& f) {
    f(EventID::FindEvidence, EventHandler::Bind(this, &LevelFind::FindEvidenceHandler));
    f(EventID::CollectEvidence, EventHandler::Bind(this, &LevelFind::CollectEvidenceHandler));
}

void LevelFind::OnEnable() {
    Level::OnEnable();
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void LevelFind::OnDisable() {
    Level::OnDisable();
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void LevelFind::Start() {
    Level::Start();
    listFindEvidence.clear();
    checkPassCondition = false;
    listTarget.clear();
    for (size_t i = 0; i < listMainEvidence.size(); ++i) {
        MainItem item;
        item.transform = listMainEvidence[i] ? listMainEvidence[i]->transform() : nullptr;
        item.index = static_cast<std::int32_t>(i);
        listTarget.push_back(item);
    }
    HandleTutorial(TutorialPath());
}

std::vector<engine::Vector2> LevelFind::TutorialPath() const {
    std::vector<engine::Vector2> path;
    for (const MainItem& item : listTarget) {
        engine::GameObject* h = HintSprite(item.transform.get());
        engine::Vector3 p = h ? h->transform()->position()
                              : (item.transform ? item.transform->position() : engine::Vector3{});
        path.push_back({p.x, p.y});
        path.push_back({p.x - 0.1f, p.y + 0.2f});
        path.push_back({p.x, p.y});
        path.push_back({0.0f, 0.0f});
    }
    return path;
}

void LevelFind::FindEvidenceHandler(const EventParam& payload) {
    Evidence* evi = payload.As<Evidence>();
    if (!evi) return;
    auto it = std::find_if(listMainEvidence.begin(), listMainEvidence.end(),
                           [evi](const engine::Ref<Evidence>& e) { return e.get() == evi; });
    if (it == listMainEvidence.end()) return;  // optional, or found before
    for (MainItem& item : listTarget) {
        if (item.transform.get() != evi->transform()) continue;
        item.isHintChosen = false;
        item.isFinish = true;
    }
    if (engine::GameObject* h = HintSprite(evi->transform())) h->SetActive(false);
    CheckHintChosenAndFinish();
    engine::Ref<Evidence> found = *it;
    listMainEvidence.erase(it);
    listFindEvidence.push_back(found);
}

void LevelFind::CollectEvidenceHandler(const EventParam& payload) {
    Evidence* evi = payload.As<Evidence>();
    if (!evi) return;
    if (collectionGroup) {
        for (const MainItem& item : listTarget) {
            if (item.transform.get() != evi->transform()) continue;
            item.transform->gameObject()->SetActive(false);
            CollectItem(item.index);
        }
    }
    if (!listMainEvidence.empty()) {
        LevelBus::Post(EventID::HintRemain);
        return;
    }
    checkPassCondition = true;
    if (multipleChoice) return;

    for (auto* list : {&listMainEvidence, &listSubEvidence, &listFindEvidence})
        for (engine::Ref<Evidence>& e : *list)
            if (e) e->isPlaying = false;
    engine::Ref<Evidence> last = evi;
    engine::Ref<LevelFind> self = this;
    engine::Tweens::DelayedCall(kWinDelay, [self, last] {
        if (!self) return;
        if (last) last->Hide();
        self->DisplayResult();
        self->StartSequence(self->WaitAnimWin());
    }).SetTarget(this);
}

void LevelFind::ShowHintHandler(const EventParam& payload) {
    Level::ShowHintHandler(payload);
    if (payload.isBool() && !payload.AsBool()) return;
    for (MainItem& item : listTarget) {
        if (item.isFinish) continue;
        item.isHintChosen = true;
        if (engine::GameObject* h = HintSprite(item.transform.get())) h->SetActive(true);
        PostHintText(item.index);
        return;
    }
}

// Drag levels: the drop test with its side and distance gates, the periodic check and its
// postponement, the grouped drop animations and the hand-over to the win sequence.
#include "game/puzzles/LevelDrag.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelRules.h"
#include "game/puzzles/TargetHints.h"

PW_REGISTER_COMPONENT(LevelDrag);

void LevelDrag::Fields(engine::FieldList<LevelDrag>& f) {
    f.Inherit<Level>()
        .Add("mainDrag", &LevelDrag::mainDrag)
        .Add("subDrags", &LevelDrag::subDrags)
        .Add("InteractionInfo", &LevelDrag::InteractionInfo)
        .Add("distance", &LevelDrag::distance)
        .Add("isNear", &LevelDrag::isNear)
        .Add("restrictDirection", &LevelDrag::restrictDirection)
        .Add("mouseUpDrag", &LevelDrag::mouseUpDrag)
        .Add("isChangePosition", &LevelDrag::isChangePosition)
        .Add("targetChange", &LevelDrag::targetChange)
        .Add("interval", &LevelDrag::interval);
}

void LevelDrag::OnEnable() {
    Level::OnEnable();
    LevelBus::On(EventID::CheckDrag, checkDragHandler());
}

void LevelDrag::OnDisable() {
    Level::OnDisable();
    LevelBus::Off(EventID::CheckDrag, checkDragHandler());
}

void LevelDrag::Start() {
    Level::Start();
    checkPassCondition = false;
    listTarget.clear();
    if (!mainDrag) {
        engine::Log::Error("[LevelDrag] " + gameObject()->path() +
                           ": no mainDrag; the level cannot be solved");
        return;
    }
    if (!InteractionInfo.target)
        engine::Log::Error("[LevelDrag] " + gameObject()->path() +
                           ": InteractionInfo has no target; the level cannot be solved");
    MainItem item;
    item.transform = mainDrag->transform();
    item.index = 0;
    listTarget.push_back(item);
    // The tutorial hand goes from the piece to the target.
    const engine::Vector3 from = mainDrag->transform()->position();
    const engine::Vector3 to = InteractionInfo.target ? InteractionInfo.target->position() : from;
    HandleTutorial({{from.x, from.y}, {to.x, to.y}});
}

void LevelDrag::Update() {
    if (!isPlaying || isPopup || checkPassCondition) return;
    currentInterval += engine::Time::deltaTime();
    if (currentInterval < interval) return;
    // Postponed checks keep the gathered time, so the check runs as soon as nothing is held.
    if (mouseUpDrag && mainDrag && mainDrag->isDragging) return;
    for (const auto& sub : subDrags)
        if (sub && sub->isDragging) return;
    if (isAnimPlaying) return;
    currentInterval = 0.0f;
    CheckDrag();
}

void LevelDrag::CheckDragHandler(const EventParam& /*payload*/) {
    CheckDrag();
}

bool LevelDrag::CheckDrag() {
    if (!mainDrag || !InteractionInfo.target) return false;
    // A piece or target the level has not shown yet (the result of a combination, a creature
    // still hiding) takes no drop.
    if (!mainDrag->gameObject()->activeInHierarchy() ||
        !InteractionInfo.target->gameObject()->activeInHierarchy())
        return false;
    if (!level_rules::DropPasses(restrictDirection, isNear, distance,
                                 mainDrag->transform()->position(),
                                 InteractionInfo.target->position()))
        return false;
    // A frozen piece may still be dropped again after the win: the test passes, but the
    // drop animations and the win sequence run only once.
    if (!succeeded_) OnSuccess();
    return true;
}

void LevelDrag::OnSuccess() {
    succeeded_ = true;
    MainItem* found = nullptr;
    for (MainItem& item : listTarget) {
        if (item.transform == InteractionInfo.target) {
            target_hints::Finish(item);
            found = &item;
        } else if (mainDrag && item.transform == mainDrag->transform()) {
            // The drop finishes the main piece's item, so a solved level does not ask for
            // another hint; its hint sprite goes in the finish step.
            item.isHintChosen = false;
            item.isFinish = true;
            found = found ? found : &item;
        }
    }
    if (isChangePosition && targetChange && mainDrag)
        mainDrag->transform()->SetPosition(targetChange->position());
    CheckHintChosenAndFinish();
    // Both sequences resume at the end of this frame, the animations first: they set
    // duration2, which the result display and the win wait read.
    if (!InteractionInfo.anims.empty()) StartSequence(PlayAnimInOrder(InteractionInfo.anims));
    StartSequence(FinishStepByStep(found));
}

engine::Sequence LevelDrag::PlayAnimInOrder(
    std::vector<engine::Ref<engine::SkeletonAnimation>> anims) {
    DragInterationInfo info;
    info.anims = std::move(anims);
    const auto groups = info.Groups();
    co_await engine::EndOfFrame{};
    for (auto& s : hideArt)
        if (s) s->gameObject()->SetActive(false);
    for (auto& s : showArt)
        if (s) s->gameObject()->SetActive(true);

    auto length = [](engine::SkeletonAnimation* a) {
        try {
            return a->skeleton().AnimationLength("2");
        } catch (const std::exception& e) {
            engine::Log::Error("[LevelDrag] animation \"2\" on " + a->gameObject()->path() + ": " +
                               e.what());
            return 0.0f;
        }
    };
    std::vector<float> groupLength;
    duration2 = 0.0f;
    isAnimPlaying = true;
    for (const auto& g : groups) {
        float longest = 0.0f;
        for (engine::SkeletonAnimation* a : g)
            longest = std::max(longest, length(a));
        groupLength.push_back(longest);
        duration2 += longest;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        for (engine::SkeletonAnimation* a : groups[i]) {
            try {
                a->PlayAnimation("2", false);
            } catch (const std::exception& e) {
                engine::Log::Error("[LevelDrag] animation \"2\" on " + a->gameObject()->path() +
                                   ": " + e.what());
            }
        }
        co_await engine::Seconds{groupLength[i]};
    }
    isAnimPlaying = false;
}

engine::Sequence LevelDrag::FinishStepByStep(MainItem* /*item*/) {
    co_await engine::EndOfFrame{};
    if (mainDrag) mainDrag->isPlaying = false;
    for (auto& sub : subDrags)
        if (sub) sub->isPlaying = false;
    checkPassCondition = true;
    if (!multipleChoice) {
        isPlaying = false;
        DisplayResult();
        StartSequence(WaitAnimWin());
    }
    if (mainDrag) target_hints::SetHintSprite(mainDrag->transform(), false);
}

void LevelDrag::ShowHintHandler(const EventParam& payload) {
    Level::ShowHintHandler(payload);
    if (payload.isBool() && !payload.AsBool()) return;
    target_hints::ShowNext(*this);
}

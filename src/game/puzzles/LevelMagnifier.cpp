// Magnifier levels: the layers inside and outside the lens, the pop-in of the glass, the
// postponed lens test and the reveal.
#include "game/puzzles/LevelMagnifier.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/world2d/Physics2D.h"
#include "game/foundation/TransformExtend.h"
#include "game/levelflow/LevelRules.h"
#include "game/puzzles/TargetHints.h"

PW_REGISTER_COMPONENT(LevelMagnifier);

namespace {
constexpr float kPopSeconds = 0.25f;       // the glass shrinks away and grows back
constexpr float kPopDelaySeconds = 0.01f;  // after this delay
}  // namespace

void LevelMagnifier::Fields(engine::FieldList<LevelMagnifier>& f) {
    f.Inherit<Level>()
        .Add("glass", &LevelMagnifier::glass)
        .Add("magnifier", &LevelMagnifier::magnifier)
        .Add("targetLayer", &LevelMagnifier::targetLayer)
        .Add("interval", &LevelMagnifier::interval)
        .Add("magnifierScaleUp", &LevelMagnifier::magnifierScaleUp)
        .Add("magnifierScale", &LevelMagnifier::magnifierScale);
}

void LevelMagnifier::Awake() {
    for (auto& a : showAnim)
        if (a)
            a->transform()->SetLocalScale({magnifierScaleUp, magnifierScaleUp, magnifierScaleUp});
    for (auto& a : hideAnim)
        if (a) a->maskInteraction = engine::MaskInteraction::VisibleOutsideMask;
    if (glass)
        TransformExtend::DoScale(glass->transform(), magnifierScale, 0.0f, kPopSeconds,
                                 kPopDelaySeconds, true);
}

void LevelMagnifier::OnEnable() {
    Level::OnEnable();
    // The hand goes from the glass to each target in turn.
    std::vector<engine::Vector2> path;
    if (magnifier) path.push_back({magnifier->position().x, magnifier->position().y});
    for (const MainItem& item : listTarget) {
        engine::GameObject* s = target_hints::HintSprite(item.transform.get());
        if (!s && !item.transform) continue;
        const engine::Vector3 p = s ? s->transform()->position() : item.transform->position();
        path.push_back({p.x, p.y});
    }
    HandleTutorial(path);
}

void LevelMagnifier::Start() {
    Level::Start();
    checkPassCondition = false;
    if (!glass || !magnifier)
        engine::Log::Error("[LevelMagnifier] " + gameObject()->path() +
                           ": needs a glass and a lens centre (magnifier); the level cannot be "
                           "solved");
}

void LevelMagnifier::Update() {
    if (!canPlay()) return;
    currentInterval += engine::Time::deltaTime();
    // The gathered time is kept while the glass is held, so the test runs on the first frame
    // after it is let go once the interval has passed.
    if (checkPassCondition || currentInterval < interval || (glass && glass->isDragging)) return;
    currentInterval = 0.0f;
    TestLens();
}

void LevelMagnifier::TestLens() {
    if (!magnifier) return;
    const engine::Vector3 c = magnifier->position();
    const engine::RaycastHit2D hit =
        engine::Physics2D::Raycast({c.x, c.y}, {0, 0}, kRayLength, targetLayer);
    if (!hit) return;
    engine::Transform* under = hit.transform();
    std::vector<level_rules::LensTarget> targets;
    targets.reserve(listTarget.size());
    for (const MainItem& item : listTarget)
        targets.push_back({item.transform.get() == under, item.isFinish});
    const level_rules::LensVerdict verdict = level_rules::LensTest(true, targets);
    for (const std::size_t i : verdict.foundNow) {
        MainItem& item = listTarget[i];
        target_hints::Finish(item);
        if (collectionGroup) {
            under->gameObject()->SetActive(false);
            CollectItem(item.index);
        }
    }
    CheckHintChosenAndFinish();
    if (!verdict.allFound) return;
    checkPassCondition = true;
    DisplayResultMagnifier();
    DisplayResult();
    if (!multipleChoice) {
        isPlaying = false;
        StartSequence(WaitAnimWin());
    }
}

void LevelMagnifier::DisplayResultMagnifier() {
    for (auto& a : showAnim)
        if (a) a->maskInteraction = engine::MaskInteraction::None;
    for (auto& s : showArt)
        if (s) s->maskInteraction = engine::MaskInteraction::None;
    if (glass) glass->gameObject()->SetActive(false);
}

void LevelMagnifier::ShowHintHandler(const EventParam& payload) {
    Level::ShowHintHandler(payload);
    if (payload.isBool() && !payload.AsBool()) return;
    target_hints::ShowNext(*this);
}

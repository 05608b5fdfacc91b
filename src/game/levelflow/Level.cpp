// The level base: answers, result display, win sequence, hints, tutorial and popup pause.
#include "game/levelflow/Level.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/serialize/SceneEvent.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"

PW_REGISTER_COMPONENT(Level);

// What level templates wire to their controls (for example a Button2D's action).
PW_SCENE_ACTION(Level, "RightOption", [](Level& l) { l.RightOption(); });
PW_SCENE_ACTION(Level, "WrongOption", [](Level& l) { l.WrongOption(); });
PW_SCENE_ACTION_INT(Level, "CollectItem", [](Level& l, int i) { l.CollectItem(i); });
PW_SCENE_ACTION(Level, "CheckHintChosenAndFinish", [](Level& l) { l.CheckHintChosenAndFinish(); });

namespace {

constexpr float kTickSeconds = 1.0f;             // real time the success mark stays
constexpr float kFirstTutorialDelay = 0.5f;      // real seconds before the hand on level 1
constexpr float kTutorialDelay = 10.0f;          // real seconds before the hand on levels 2+
constexpr float kSuggestTouchHintDelay = 15.0f;  // real seconds before the touch-hint pulse
constexpr float kMusicResumeFadeSeconds = 1.0f;

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

void LogAnimationError(const engine::SkeletonAnimation* anim, const std::string& name,
                       const std::exception& e) {
    engine::Log::Error("[Level] animation \"" + name + "\" on " +
                       (anim ? anim->gameObject()->path() : std::string("?")) + ": " + e.what());
}

}  // namespace

void Level::Fields(engine::FieldList<Level>& f) {
    f.Add("timeAppearPopupWin", &Level::timeAppearPopupWin)
        .Add("multipleChoice", &Level::multipleChoice)
        .Add("tick", &Level::tick)
        .Add("levelTutorial", &Level::levelTutorial)
        .Add("showAnim", &Level::showAnim)
        .Add("hideAnim", &Level::hideAnim)
        .Add("showArt", &Level::showArt)
        .Add("hideArt", &Level::hideArt)
        .Add("hint", &Level::hint)
        .Add("listTarget", &Level::listTarget)
        .Add("collectionGroup", &Level::collectionGroup);
}

void Level::OnEnable() {
    const StageData* stage = DataManager::CurrentStage();
    index = stage ? stage->index : 0;
    LevelBus::On(EventID::ShowHint, showHintHandler());
    LevelBus::Post(EventID::LevelContent);
    if (tick) tick->SetActive(false);
    if (levelType == LevelType::NORMAL) HandleTutorial(NormalTutorialPath());
}

void Level::Start() {
    if (MusicManager::IsOn()) MusicManager::UnPause(kMusicResumeFadeSeconds);
    checkPassCondition = true;
}

void Level::OnDisable() {
    LevelBus::Off(EventID::ShowHint, showHintHandler());
}

void Level::ShowHintHandler(const EventParam& payload) {
    if (hint) hint->SetActive(true);
    // An empty payload counts as true.
    if (payload.isBool() && !payload.AsBool()) return;
    // Option levels have no targets either: their hint texts are shown the same way.
    if (levelType == LevelType::NORMAL || levelType == LevelType::OPTION) PostHintText(0);
}

int HintTextIndex(int targetIndex, std::size_t targetCount, int request) {
    return targetCount > 1 ? targetIndex : request;
}

void Level::PostHintText(int targetIndex) {
    LevelBus::Post(EventID::HintTextContent,
                   HintTextIndex(targetIndex, listTarget.size(), hintRequests));
    ++hintRequests;
}

void Level::SetPopup(bool popup) {
    isPopup = popup;
}

void Level::RightOption() {
    if (!canPlay()) return;
    engine::Log::Info(std::string("RIGHT ") + BoolText(checkPassCondition));
    if (checkPassCondition) {
        isPlaying = false;
        LevelBus::Post(EventID::IngameWarning, false);
        SoundManager::Play("Answer_Right");
        DisplayResult();
        StartSequence(WaitAnimWin());
    } else {
        LevelBus::Post(EventID::IngameWarning, true);
    }
    if (hint) hint->SetActive(false);
}

void Level::WrongOption() {
    if (!canPlay()) return;
    if (checkPassCondition) SoundManager::Play("Answer_Wrong");
    LevelBus::Post(EventID::IngameWarning, true);
}

void Level::CollectItem(int i) {
    SoundManager::Play("Collect");
    if (!collectionGroup) {
        engine::Log::Warning("[Level] CollectItem(" + std::to_string(i) + ") on " +
                             gameObject()->path() + ": no collection group");
        return;
    }
    if (i < 0 || i >= collectionGroup->childCount() ||
        collectionGroup->GetChild(i)->childCount() == 0) {
        engine::Log::Warning("[Level] CollectItem(" + std::to_string(i) + ") on " +
                             gameObject()->path() + ": no such slot picture");
        return;
    }
    collectionGroup->GetChild(i)->GetChild(0)->gameObject()->SetActive(true);
}

void Level::CheckHintChosenAndFinish() {
    if (listTarget.empty()) return;
    const bool anyChosen = std::any_of(listTarget.begin(), listTarget.end(),
                                       [](const MainItem& t) { return t.isHintChosen; });
    const bool allFinished = std::all_of(listTarget.begin(), listTarget.end(),
                                         [](const MainItem& t) { return t.isFinish; });
    if (!anyChosen && !allFinished) LevelBus::Post(EventID::HintRemain);
}

void Level::DisplayResult() {
    for (auto& a : showAnim)
        if (a) a->gameObject()->SetActive(true);
    for (auto& s : showArt)
        if (s) s->gameObject()->SetActive(true);
    for (auto& s : hideArt)
        if (s) s->gameObject()->SetActive(false);
    for (auto& a : hideAnim)
        if (a) a->gameObject()->SetActive(false);

    const bool recompute = levelType == LevelType::NORMAL || levelType == LevelType::ERASE ||
                           levelType == LevelType::MAGNIFIER ||
                           (levelType == LevelType::FIND && multipleChoice);
    if (recompute) {
        duration2 = 0.0f;
        for (auto& a : showAnim) {
            try {
                if (!a) throw engine::SkeletonError("missing skeleton");
                a->PlayAnimation("2", false);
                duration2 = std::max(duration2, a->skeleton().AnimationLength("2"));
            } catch (const std::exception& e) {
                LogAnimationError(a.get(), "2", e);
            }
        }
    }
    StartSequence(DisplayAnim(duration2));
}

engine::Sequence Level::DisplayAnim(float duration) {
    co_await engine::Seconds{duration};
    for (auto& a : showAnim) {
        try {
            if (!a) throw engine::SkeletonError("missing skeleton");
            a->PlayAnimation("3", true);
        } catch (const std::exception& e) {
            LogAnimationError(a.get(), "3", e);
        }
    }
}

float Level::duration3() const {
    float result = 0.0f;
    for (const auto& a : showAnim) {
        try {
            if (!a) throw engine::SkeletonError("missing skeleton");
            const float length = a->skeleton().AnimationLength("3");
            result = timeAppearPopupWin + std::max(result, length);
        } catch (const std::exception& e) {
            LogAnimationError(a.get(), "3", e);
        }
    }
    return result;
}

engine::Sequence Level::WaitAnimWin() {
    LevelBus::Post(EventID::OnWaitWin);
    co_await engine::Seconds{duration2};

    if (MusicManager::IsOn()) MusicManager::Pause();
    SoundManager::Play("Victory");
    if (tick) {
        tick->SetActive(true);
        engine::Ref<engine::GameObject> mark = tick;
        engine::Tweens::DelayedCall(kTickSeconds, [mark] {
            if (mark) mark->SetActive(false);
        }).SetTarget(mark.get());
    }
    co_await engine::Seconds{duration3()};

    LevelBus::Post(EventID::OnCheckLevelPass);
    if (SuggestTouchHint.IsActive()) SuggestTouchHint.Kill();
}

std::vector<engine::Vector2> Level::NormalTutorialPath() const {
    engine::Vector2 p{};
    if (hint) {
        engine::Vector3 w = hint->transform()->position();
        p = {w.x, w.y};
    }
    return {p, p + engine::Vector2{-0.1f, 0.2f}, p, engine::Vector2{0.0f, 0.0f}};
}

void Level::HandleTutorial(const std::vector<engine::Vector2>& path) {
    const StageData* stage = DataManager::CurrentStage();
    const std::int32_t level = stage ? stage->level : 0;
    std::int32_t levelTut = 0;
    for (std::int32_t n : levelTutorial) {
        if (n == level) {
            levelTut = n;
            break;
        }
    }
    if (levelTut != 0) {
        // The stage after the tutorial level (index counts from 0, level from 1) is unlocked
        // once the tutorial level has been passed.
        StagesAsset* stages = DataManager::stagesAsset();
        const StageData* after = stages ? stages->StageStatus(levelTut) : nullptr;
        if (after && after->isUnlocked) return;
        const float delay = levelTut == 1 ? kFirstTutorialDelay : kTutorialDelay;
        // The timer belongs to this level: a level switched away before it fires shows no hand.
        engine::Tweens::DelayedCall(delay, [levelTut, path] {
            const StageData* now = DataManager::CurrentStage();
            if (now && now->level == levelTut) LevelBus::Post(EventID::ShowTutorial, path);
        }).SetTarget(gameObject());
        return;
    }
    SuggestTouchHint = engine::Tweens::DelayedCall(kSuggestTouchHintDelay, [] {
                           LevelBus::Post(EventID::SuggestTouchHint);
                       }).SetTarget(gameObject());
}

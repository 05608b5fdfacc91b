// An option level: the choice, its animations, the result scene and the reset after a loss.
#include "game/puzzles/LevelCreativeOne.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"

PW_REGISTER_COMPONENT(LevelCreativeOne);
PW_SCENE_ACTION_INT(LevelCreativeOne, "ChoseOption",
                    [](LevelCreativeOne& l, int option) { l.ChoseOption(option); });
PW_SCENE_ACTION(LevelCreativeOne, "ChoseOptionDefault",
                [](LevelCreativeOne& l) { l.ChoseOptionDefault(); });

namespace {

constexpr float kTickSeconds = 1.0f;  // real time the success mark stays
constexpr const char* kIdle = "idle";

void LogFailure(const engine::SkeletonAnimation* anim, const std::string& name,
                const std::string& what) {
    engine::Log::Error("[LevelCreativeOne] animation \"" + name + "\" on " +
                       (anim ? anim->gameObject()->path() : std::string("(no skeleton)")) + ": " +
                       what);
}

}  // namespace

void LevelCreativeOne::Fields(engine::FieldList<LevelCreativeOne>& f) {
    f.Inherit<Level>();
    f.Add("optionCount", &LevelCreativeOne::optionCount)
        .Add("optionAnimMain", &LevelCreativeOne::optionAnimMain)
        .Add("optionAnimSub", &LevelCreativeOne::optionAnimSub)
        .Add("optionAnimLose", &LevelCreativeOne::optionAnimLose)
        .Add("optionAnimWin", &LevelCreativeOne::optionAnimWin)
        .Add("winningOption", &LevelCreativeOne::winningOption)
        // "type" names the component in scene data, so the presentation has its own key.
        .Add("optionType", &LevelCreativeOne::type);
}

void LevelCreativeOne::Start() {
    Level::Start();
    checkPassCondition = false;
    randomLose = 1;
    if (type == 2) {
        timeScale = 2.0f;
        Loop(optionAnimMain.get(), kIdle, timeScale);
    }
}

void LevelCreativeOne::ChoseOption(int option) {
    if (!CanChoose()) return;
    SoundManager::Play("Button");
    isDisplay = true;
    ++step;
    DisplayOption(option, Rule().Wins(option, step));
}

void LevelCreativeOne::ChoseOptionDefault() {
    if (!CanChoose()) return;
    SoundManager::Play("Button");
    isDisplay = true;
    ChoseOptionAfterWait();
}

void LevelCreativeOne::ChoseOptionAfterWait() {
    ++step;
    // A default pick that loses shows one of two losing options, with equal chance; the draw is
    // made only for a losing pick.
    const int coin = step > randomLose ? 1 : engine::Random::Range(1, 3);
    const OptionRule::Pick pick = Rule().DefaultPick(step, optionCount, coin);
    DisplayOption(pick.option, pick.wins);
}

void LevelCreativeOne::DisplayOption(int option, bool isWin) {
    int other = isWin ? option + 1 : option - 1;
    if (other <= 0) other = optionCount;
    if (other > optionCount) other = 1;

    float d = 0.0f;
    if (optionAnimMain) {
        const std::string name = std::to_string(option);
        d = GetDuration(name, optionAnimMain.get()) / timeScale;
        DisplayAnim(name, optionAnimMain.get(), timeScale);
    }
    if (optionAnimSub && (type == 1 || isWin)) {
        const std::string name = std::to_string(other);
        d = std::max(d, GetDuration(name, optionAnimSub.get()));
        DisplayAnim(name, optionAnimSub.get(), 1.0f);
    }
    StartSequence(DisplayResultAnim(d, isWin));
}

float LevelCreativeOne::GetDuration(const std::string& animName,
                                    engine::SkeletonAnimation* anim) const {
    try {
        if (!anim) throw engine::SkeletonError("missing skeleton");
        return std::max(0.0f, anim->skeleton().AnimationLength(animName));
    } catch (const std::exception& e) {
        LogFailure(anim, animName, e.what());
        return 0.0f;
    }
}

void LevelCreativeOne::DisplayAnim(const std::string& animName, engine::SkeletonAnimation* anim,
                                   float speed) {
    try {
        if (!anim) throw engine::SkeletonError("missing skeleton");
        anim->PlayAnimation(animName, false).timeScale = speed;
    } catch (const std::exception& e) {
        LogFailure(anim, animName, e.what());
    }
}

void LevelCreativeOne::Loop(engine::SkeletonAnimation* anim, const std::string& name, float speed) {
    try {
        if (!anim) throw engine::SkeletonError("missing skeleton");
        anim->PlayAnimation(name, true).timeScale = speed;
    } catch (const std::exception& e) {
        LogFailure(anim, name, e.what());
    }
}

void LevelCreativeOne::Rest(engine::SkeletonAnimation* anim, float speed) {
    // A skeleton without a resting loop keeps its pose.
    if (anim && anim->skeleton().HasAnimation(kIdle)) Loop(anim, kIdle, speed);
}

engine::Sequence LevelCreativeOne::DisplayResultAnim(float duration, bool isWin) {
    if (hint) hint->SetActive(false);
    co_await engine::Seconds{duration};

    // Copies: the template's lists stay as they are while the scene plays.
    const std::vector<WinLoseAnim> steps = isWin ? optionAnimWin : optionAnimLose;
    float w = 0.0f;
    for (const WinLoseAnim& s : steps) {
        if (type == 1 && s.anim) s.anim->gameObject()->SetActive(s.isShow);
        if (!s.isShow) continue;
        co_await engine::Seconds{s.delay};
        if (!s.anim) {
            LogFailure(nullptr, s.animName, "missing skeleton");
            continue;
        }
        s.anim->gameObject()->SetActive(true);
        Loop(s.anim.get(), s.animName, 1.0f);
        w = std::max(w, GetDuration(s.animName, s.anim.get()));
    }

    if (isWin) {
        if (MusicManager::IsOn()) MusicManager::Pause();
        SoundManager::Play("Victory");
        if (tick) {
            tick->SetActive(true);
            engine::Ref<engine::GameObject> mark = tick;
            engine::Tweens::DelayedCall(kTickSeconds, [mark] {
                if (mark) mark->SetActive(false);
            }).SetTarget(mark.get());
        }
        co_await engine::Seconds{w + timeAppearPopupWin};
    } else {
        co_await engine::Seconds{w};
        // Back to the picture before the choice, so that the player can choose again.
        for (const WinLoseAnim& s : optionAnimLose) {
            if (!s.anim) continue;
            engine::GameObject* go = s.anim->gameObject();
            if (type == 1) {
                go->SetActive(!s.isShow);
                if (!s.isShow) Loop(s.anim.get(), kIdle, 1.0f);
            } else if (s.delay > 0) {
                go->SetActive(false);
            } else {
                go->SetActive(true);
                Loop(s.anim.get(), kIdle, timeScale);
            }
        }
        // The character played the pick once and would hold its last frame: it goes back to its
        // resting loop, as does the second skeleton where it answered the pick.
        Rest(optionAnimMain.get(), timeScale);
        if (type == 1) Rest(optionAnimSub.get(), 1.0f);
    }
    isDisplay = false;
    if (isWin) LevelBus::Post(EventID::OnCheckLevelPass);
}

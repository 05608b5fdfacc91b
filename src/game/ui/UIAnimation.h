// The show/hide contract of every panel: visibility status, the four entrance and exit
// animations, queued show and hide requests hosted by the UI manager, the cascade to animated
// children, and static tween helpers for any object.
// FaceIn, autoRevese, fomat and "[UIAnimaion]" are the game's own spellings, kept on purpose.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/tween/Ease.h"

namespace engine {
class RectTransform;
class CanvasGroup;
class Text;
class UIImage;
}  // namespace engine

// A parameterless callback of the UI layer (C#-style Action).
using UIAction = std::function<void()>;

class UIAnimation : public engine::Behaviour {
  public:
    enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };
    enum class Type { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
    enum class MovePosition {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5
    };
    enum class NavigationType { None = 0, Screen = 1, Menu = 2, Popup = 3, Toast = 4 };

    // Parameterless events wired in the scene data.
    using AnimEvent = engine::SceneEvent<>;
    // Notified with the new status on every change.
    using OnStatusChangedDelegate = engine::SceneEvent<UIAnimStatus>;

    // --- scene data (durations and delays in seconds of real time, 0..10) ---
    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;
    bool hideAtStart = true;
    bool hideAtEnd = true;
    bool animationAtStart = false;
    UIAnimStatus status = UIAnimStatus::IsHide;
    OnStatusChangedDelegate OnStatusChanged;
    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0;
    AnimEvent m_StartEvent;
    AnimEvent m_ShowCompletedEvent;
    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0;
    AnimEvent m_HideCompletedEvent;
    // One-shot: runs at the end of the next exit, then cleared.
    UIAction onHideCompleted;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    static void Fields(engine::FieldList<UIAnimation>& f);

    // --- properties ---
    UIAnimStatus Status() const { return status; }
    // Stores the status and notifies OnStatusChanged when it differs.
    void SetStatus(UIAnimStatus value);
    bool IsAnimation() const {
        return status == UIAnimStatus::IsAnimationShow || status == UIAnimStatus::IsAnimationHide;
    }
    AnimEvent& OnStart() { return m_StartEvent; }
    AnimEvent& OnShowCompleted() { return m_ShowCompletedEvent; }
    AnimEvent& OnHideCompleted() { return m_HideCompletedEvent; }
    void SetOnStart(AnimEvent e) { m_StartEvent = std::move(e); }
    void SetOnShowCompleted(AnimEvent e) { m_ShowCompletedEvent = std::move(e); }
    void SetOnHideCompleted(AnimEvent e) { m_HideCompletedEvent = std::move(e); }
    // The cached rectangle, looked up on the object when missing (null when it has none).
    engine::RectTransform* GetRectTransform();

    // --- show and hide requests (queued on the UI manager; nothing happens without one) ---
    void Show() { Show(false); }
    void Show(bool playback) { Show(nullptr, nullptr, playback); }
    virtual void Show(UIAction onStart, UIAction onCompleted, bool playback) {
        Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
    }
    // Stores onHide in onHideCompleted (even if the request is dropped later) and queues the show.
    virtual void Show(UIAction onStart, UIAction onCompleted, UIAction onHide, bool playback);
    void Hide() { Hide(nullptr); }
    virtual void Hide(UIAction onCompleted);

    // Plays one animation now, without the queueing of the requests.
    void Play(Type type, bool playBack, UIAction onStart, UIAction onShowCompleted,
              UIAction onHideCompleted);

    // The four animations (positions are anchored positions, times in seconds of real time).
    void SlideIn(engine::RectTransform* rt, engine::Vector2 fromPosition, float timeAnimation,
                 float timeDelay, UIAction actionOnStart, UIAction actionOnComplete,
                 engine::Ease ease);
    void SlideOut(engine::RectTransform* rt, engine::Vector2 toPosition, float timeAnimation,
                  float timeDelay, UIAction actionOnComplete, engine::Ease ease);
    void FaceIn(engine::RectTransform* rt, float timeAnimation, float timeDelay, float end,
                UIAction actionOnStart, UIAction actionOnComplete, engine::Ease ease);
    void FaceOut(engine::RectTransform* rt, float timeAnimation, float timeDelay, float end,
                 UIAction actionOnComplete, engine::Ease ease);

    // Plays the entrance (exit) of the direct children that follow their parent; the callback
    // runs when the last of them has finished, or at once when there are none.
    void ShowElements(UIAction actionOnCompleted);
    void HideElements(UIAction actionOnCompleted);
    void PlayCascade(bool show, UIAction actionOnCompleted);

    // The anchored position a MovePosition stands for (see UIManager::GetPosition).
    engine::Vector2 GetPosition(MovePosition movePosition);

    // --- static tweens on any object (game time; a missing target logs an error) ---
    static void DoShakeScreen(engine::Transform* target, float duration, float strength,
                              float delay = 0, UIAction onDone = nullptr);
    static void DoScale(engine::Transform* target, float scaleTo, float duration, float delay = 0,
                        bool autoRevese = false);
    static void DoMoveZ(engine::Transform* target, float from, float to, float duration,
                        float delay = 0, bool autoRevese = false, UIAction onDone = nullptr);
    static void DoRotateZ(engine::Transform* target, float to, float duration, float delay = 0,
                          UIAction onDone = nullptr);
    static void DoAlpha(engine::UIImage* image, float from, float to, float duration,
                        float delay = 0, bool autoRevese = false, UIAction onDone = nullptr);
    // Counts a label up from startValue to endValue, showing `fomat` ("{0}" is the number).
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         UIAction onDone = nullptr);
    static void DoNumber(engine::Text* text, int startValue, int endValue, const std::string& fomat,
                         float timeAnimationScale, const std::string& soundCount,
                         const std::string& soundCompleted, UIAction onDone = nullptr);
    // Seconds a count to `endValue` takes at `timeAnimationScale` seconds per unit.
    static float NumberDuration(int endValue, float timeAnimationScale);
    // `fomat` with its "{0}" (or "{0:N0}", thousands separated) replaced by the number.
    static std::string FormatNumber(const std::string& fomat, long long value);

    void Awake() override;
    void Start() override;

  private:
    static engine::Sequence ShowAsync(engine::Ref<UIAnimation> self, bool playback,
                                      UIAction onStart, UIAction onCompleted);
    static engine::Sequence HideAsync(engine::Ref<UIAnimation> self, UIAction onCompleted);
    void Register();
    engine::CanvasGroup* GroupFor(bool addWhenMissing);
    engine::RectTransform* RequireRect();
    void FinishShow(UIAction actionOnComplete);
    void FinishHide(UIAction actionOnComplete);
};

PW_ENUM_NAMES(UIAnimation::UIAnimStatus, {"IsHide", 0}, {"IsAnimationShow", 1},
              {"IsAnimationHide", 2}, {"IsShow", 3});
PW_ENUM_NAMES(UIAnimation::Type, {"None", 0}, {"SlideIn", 1}, {"SlideOut", 2}, {"FadeIn", 3},
              {"FadeOut", 4});
PW_ENUM_NAMES(UIAnimation::MovePosition, {"ParentPosition", 0}, {"LocalPosition", 1},
              {"TopScreenEdge", 2}, {"RightScreenEdge", 3}, {"BottomScreenEdge", 4},
              {"LeftScreenEdge", 5});
PW_ENUM_NAMES(UIAnimation::NavigationType, {"None", 0}, {"Screen", 1}, {"Menu", 2}, {"Popup", 3},
              {"Toast", 4});

// UIAnimation: requests, animations, cascades and positions (the static helpers are in
// UIAnimationTweens.cpp).
#include "game/ui/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIManager.h"

using engine::Log;
using engine::RectTransform;
using engine::Ref;
using engine::Tweens;
using engine::Vector2;
using Status = UIAnimation::UIAnimStatus;

namespace {

const char* TypeName(UIAnimation::Type t) {
    switch (t) {
        case UIAnimation::Type::None:
            return "None";
        case UIAnimation::Type::SlideIn:
            return "SlideIn";
        case UIAnimation::Type::SlideOut:
            return "SlideOut";
        case UIAnimation::Type::FadeIn:
            return "FadeIn";
        case UIAnimation::Type::FadeOut:
            return "FadeOut";
    }
    return "Unknown";
}

// Getter/setter of a rectangle's anchored position for tweens; a destroyed rectangle reads (0, 0)
// and ignores writes (the tween dies with its target anyway).
auto AnchoredGetter(Ref<RectTransform> rt) {
    return [rt] { return rt ? rt->anchoredPosition() : Vector2{}; };
}
auto AnchoredSetter(Ref<RectTransform> rt) {
    return [rt](Vector2 p) {
        if (RectTransform* r = rt.get()) r->SetAnchoredPosition(p);
    };
}

// The direct children of `go` whose panels follow their parent, in child order.
std::vector<UIAnimation*> CascadeChildren(engine::GameObject* go) {
    std::vector<UIAnimation*> out;
    for (const auto& child : go->children()) {
        if (child->destroying()) continue;
        UIAnimation* a = child->GetComponent<UIAnimation>();
        if (a && !a->dontPlayWithParent) out.push_back(a);
    }
    return out;
}

bool Contains(const std::vector<Ref<UIAnimation>>& list, const UIAnimation* a) {
    return std::any_of(list.begin(), list.end(),
                       [a](const Ref<UIAnimation>& r) { return r.get() == a; });
}

}  // namespace

// --- fields and lifecycle ---------------------------------------------------------------------

void UIAnimation::Fields(engine::FieldList<UIAnimation>& f) {
    f.Add("navigation", &UIAnimation::navigation)
        .Add("dontPlayWithParent", &UIAnimation::dontPlayWithParent)
        .Add("hideAtStart", &UIAnimation::hideAtStart)
        .Add("hideAtEnd", &UIAnimation::hideAtEnd)
        .Add("animationAtStart", &UIAnimation::animationAtStart)
        .Add("status", &UIAnimation::status)
        .Add("animationIn", &UIAnimation::animationIn)
        .Add("startPos", &UIAnimation::startPos)
        .Add("timeAnimationIn", &UIAnimation::timeAnimationIn)
        .Add("timeDelayIn", &UIAnimation::timeDelayIn)
        .Add("m_StartEvent", &UIAnimation::m_StartEvent)
        .Add("m_ShowCompletedEvent", &UIAnimation::m_ShowCompletedEvent)
        .Add("animationOut", &UIAnimation::animationOut)
        .Add("endPos", &UIAnimation::endPos)
        .Add("timeAnimationOut", &UIAnimation::timeAnimationOut)
        .Add("timeDelayOut", &UIAnimation::timeDelayOut)
        .Add("m_HideCompletedEvent", &UIAnimation::m_HideCompletedEvent);
}

PW_REGISTER_COMPONENT(UIAnimation);
PW_SCENE_ACTION(UIAnimation, "Show", [](UIAnimation& a) { a.Show(); });
PW_SCENE_ACTION(UIAnimation, "ShowPlayback", [](UIAnimation& a) { a.Show(true); });
PW_SCENE_ACTION(UIAnimation, "Hide", [](UIAnimation& a) { a.Hide(); });

void UIAnimation::Awake() {
    rectTransform = GetComponent<RectTransform>();
}

void UIAnimation::Start() {
    try {
        gameObject()->SetActive(!hideAtStart);
        if (animationAtStart) Show();
    } catch (const std::exception& e) {
        Log::Error("[UIAnimation] " + gameObject()->name() + " " + e.what());
    }
}

void UIAnimation::SetStatus(UIAnimStatus value) {
    if (status == value) return;
    status = value;
    OnStatusChanged.Invoke(value);
}

RectTransform* UIAnimation::GetRectTransform() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    return rectTransform.get();
}

RectTransform* UIAnimation::RequireRect() {
    RectTransform* rt = GetRectTransform();
    if (!rt) throw engine::MissingReferenceError("the panel has no RectTransform");
    return rt;
}

engine::CanvasGroup* UIAnimation::GroupFor(bool addWhenMissing) {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup && addWhenMissing)
        canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    return canvasGroup.get();
}

// --- requests ---------------------------------------------------------------------------------

void UIAnimation::Show(UIAction onStart, UIAction onCompleted, UIAction onHide, bool playback) {
    onHideCompleted = std::move(onHide);
    UIManager::DoStartCoroutine(
        ShowAsync(Ref<UIAnimation>(this), playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide(UIAction onCompleted) {
    UIManager::DoStartCoroutine(HideAsync(Ref<UIAnimation>(this), std::move(onCompleted)));
}

engine::Sequence UIAnimation::ShowAsync(Ref<UIAnimation> self, bool playback, UIAction onStart,
                                        UIAction onCompleted) {
    UIAnimation* a = self.get();
    if (!a) co_return;
    // While a screen (or popup) of the same role animates in, another one's show is dropped.
    for (const auto* list : {&UIManager::listScreen(), &UIManager::listPopup()})
        for (const Ref<UIAnimation>& r : *list)
            if (r && r->navigation == a->navigation && r->status == Status::IsAnimationShow)
                co_return;
    while (self && self->IsAnimation())
        co_await engine::NextFrame{};
    if (!self || self->status == Status::IsShow) co_return;
    self->SetStatus(Status::IsAnimationShow);
    self->Play(self->animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr);
}

engine::Sequence UIAnimation::HideAsync(Ref<UIAnimation> self, UIAction onCompleted) {
    while (self && self->IsAnimation())
        co_await engine::NextFrame{};
    if (!self || self->status == Status::IsHide) co_return;
    self->SetStatus(Status::IsAnimationHide);
    self->Play(self->animationOut, false, nullptr, nullptr, std::move(onCompleted));
}

void UIAnimation::Register() {
    if (navigation == NavigationType::Popup) {
        auto& list = UIManager::listPopup();
        if (!Contains(list, this)) list.emplace_back(this);
        UIManager::SetCurPopup(this);
    } else if (navigation == NavigationType::Screen) {
        auto& list = UIManager::listScreen();
        if (!Contains(list, this)) list.emplace_back(this);
        UIManager::SetCurScreen(this);
    }
}

void UIAnimation::Play(Type type, bool playBack, UIAction onStart, UIAction onShowCompleted,
                       UIAction onHideCompleted_) {
    try {
        Register();
        switch (type) {
            case Type::SlideIn:
                SlideIn(RequireRect(), GetPosition(playBack ? endPos : startPos), timeAnimationIn,
                        timeDelayIn, std::move(onStart), std::move(onShowCompleted),
                        engine::Ease::OutCubic);
                break;
            case Type::SlideOut:
                SlideOut(RequireRect(), GetPosition(playBack ? startPos : endPos), timeAnimationOut,
                         timeDelayOut, std::move(onHideCompleted_), engine::Ease::InCubic);
                break;
            case Type::FadeIn:
                FaceIn(RequireRect(), timeAnimationIn, timeDelayIn, 1, std::move(onStart),
                       std::move(onShowCompleted), engine::Ease::OutCubic);
                break;
            case Type::FadeOut:
                FaceOut(RequireRect(), timeAnimationOut, timeDelayOut, 0,
                        std::move(onHideCompleted_), engine::Ease::InCubic);
                break;
            default:
                Log::Warning("[UIAnimation] " + gameObject()->name() + " " + TypeName(type) +
                             " not implemented!");
                // A request must not leave the panel animating for ever: finish it at once.
                if (status == Status::IsAnimationShow) {
                    gameObject()->SetActive(true);
                    if (onStart) onStart();
                    m_StartEvent.Invoke();
                    FinishShow(std::move(onShowCompleted));
                } else if (status == Status::IsAnimationHide) {
                    FinishHide(std::move(onHideCompleted_));
                }
                break;
        }
    } catch (const std::exception& e) {
        SetStatus(Status::IsHide);
        Log::Error("[UIAnimation] " + gameObject()->name() + " " + e.what());
    }
}

// --- the animations ---------------------------------------------------------------------------

void UIAnimation::FinishShow(UIAction actionOnComplete) {
    Ref<UIAnimation> self(this);
    ShowElements([self, actionOnComplete = std::move(actionOnComplete)] {
        UIAnimation* a = self.get();
        if (!a) return;
        a->SetStatus(Status::IsShow);
        if (actionOnComplete) actionOnComplete();
        if (self) self->m_ShowCompletedEvent.Invoke();
    });
}

void UIAnimation::FinishHide(UIAction actionOnComplete) {
    SetStatus(Status::IsHide);
    Ref<UIAnimation> self(this);
    if (actionOnComplete) actionOnComplete();
    if (!self) return;
    m_HideCompletedEvent.Invoke();
    if (!self) return;
    if (onHideCompleted) {
        UIAction once = std::move(onHideCompleted);
        onHideCompleted = nullptr;
        once();
        if (!self) return;
    }
    gameObject()->SetActive(!hideAtEnd);
}

void UIAnimation::SlideIn(RectTransform* rt, Vector2 fromPosition, float timeAnimation,
                          float timeDelay, UIAction actionOnStart, UIAction actionOnComplete,
                          engine::Ease ease) {
    if (engine::CanvasGroup* group = GroupFor(false)) group->alpha = 1;
    // A running animation of the rectangle ends first (its completion may hide the object), so
    // the slide starts from a settled panel that stays active.
    Tweens::KillByTarget(rt, true);
    gameObject()->SetActive(true);
    rt->SetAnchoredPosition(fromPosition);
    Ref<UIAnimation> self(this);
    Ref<RectTransform> rref(rt);
    Tweens::To(AnchoredGetter(rref), AnchoredSetter(rref), UIManager::startAnchoredPosition2D,
               timeAnimation)
        .SetDelay(timeDelay)
        .SetEase(ease)
        .SetUpdate(true)
        .SetTarget(rt)
        .OnStart([self, actionOnStart = std::move(actionOnStart)] {
            if (actionOnStart) actionOnStart();
            if (self) self->m_StartEvent.Invoke();
        })
        .OnComplete([self, actionOnComplete = std::move(actionOnComplete)]() mutable {
            if (self) self->FinishShow(std::move(actionOnComplete));
        });
}

void UIAnimation::SlideOut(RectTransform* rt, Vector2 toPosition, float timeAnimation,
                           float timeDelay, UIAction actionOnComplete, engine::Ease ease) {
    Tweens::KillByTarget(rt, true);
    Ref<UIAnimation> self(this);
    Ref<RectTransform> rref(rt);
    Tweens::To(AnchoredGetter(rref), AnchoredSetter(rref), toPosition, timeAnimation)
        .SetDelay(timeDelay)
        .SetEase(ease)
        .SetUpdate(true)
        .SetTarget(rt)
        .OnComplete([self, actionOnComplete = std::move(actionOnComplete)]() mutable {
            if (self) self->FinishHide(std::move(actionOnComplete));
        });
    HideElements(nullptr);
}

void UIAnimation::FaceIn(RectTransform* rt, float timeAnimation, float timeDelay, float end,
                         UIAction actionOnStart, UIAction actionOnComplete, engine::Ease ease) {
    engine::CanvasGroup* group = GroupFor(true);
    Tweens::KillByTarget(group, true);
    Tweens::KillByTarget(rt, true);
    group->alpha = 0;
    gameObject()->SetActive(true);
    Ref<UIAnimation> self(this);
    Ref<RectTransform> rref(rt);
    Ref<engine::CanvasGroup> gref(group);
    auto fade = [self, gref, timeAnimation, timeDelay, end, ease,
                 actionOnStart = std::move(actionOnStart),
                 actionOnComplete = std::move(actionOnComplete)]() mutable {
        engine::CanvasGroup* g = gref.get();
        if (!self || !g) return;
        Tweens::To([gref] { return gref ? gref->alpha : 0.0f; },
                   [gref](float a) {
                       if (engine::CanvasGroup* cg = gref.get()) cg->alpha = a;
                   },
                   end, timeAnimation)
            .SetDelay(timeDelay)
            .SetEase(ease)
            .SetUpdate(true)
            .SetTarget(g)
            .OnStart([self, actionOnStart = std::move(actionOnStart)] {
                if (actionOnStart) actionOnStart();
                if (self) self->m_StartEvent.Invoke();
            })
            .OnComplete([self, actionOnComplete = std::move(actionOnComplete)]() mutable {
                if (self) self->FinishShow(std::move(actionOnComplete));
            });
    };
    // The panel is put home by a zero-length move; the fade follows when it completes.
    Tweens::To(AnchoredGetter(rref), AnchoredSetter(rref), UIManager::startAnchoredPosition2D, 0)
        .SetUpdate(true)
        .SetTarget(rt)
        .OnComplete(std::move(fade));
}

void UIAnimation::FaceOut(RectTransform* rt, float timeAnimation, float timeDelay, float end,
                          UIAction actionOnComplete, engine::Ease ease) {
    (void)rt;
    engine::CanvasGroup* group = GroupFor(true);
    Tweens::KillByTarget(group, true);
    Ref<UIAnimation> self(this);
    Ref<engine::CanvasGroup> gref(group);
    Tweens::To([gref] { return gref ? gref->alpha : 0.0f; },
               [gref](float a) {
                   if (engine::CanvasGroup* cg = gref.get()) cg->alpha = a;
               },
               end, timeAnimation)
        .SetDelay(timeDelay)
        .SetEase(ease)
        .SetUpdate(true)
        .SetTarget(group)
        .OnComplete([self, actionOnComplete = std::move(actionOnComplete)]() mutable {
            if (self) self->FinishHide(std::move(actionOnComplete));
        });
    HideElements(nullptr);
}

// --- cascade ----------------------------------------------------------------------------------

void UIAnimation::ShowElements(UIAction actionOnCompleted) {
    PlayCascade(true, std::move(actionOnCompleted));
}

void UIAnimation::HideElements(UIAction actionOnCompleted) {
    PlayCascade(false, std::move(actionOnCompleted));
}

// Plays every cascading child's in (or out) animation; the completion goes with the last child.
void UIAnimation::PlayCascade(bool show, UIAction actionOnCompleted) {
    const std::vector<UIAnimation*> children = CascadeChildren(gameObject());
    if (children.empty()) {
        if (actionOnCompleted) actionOnCompleted();
        return;
    }
    std::vector<Ref<UIAnimation>> refs(children.begin(), children.end());
    for (size_t i = 0; i < refs.size(); ++i) {
        UIAnimation* child = refs[i].get();
        if (!child) continue;
        UIAction done = i + 1 == refs.size() ? std::move(actionOnCompleted) : nullptr;
        if (show)
            child->Play(child->animationIn, false, nullptr, std::move(done), nullptr);
        else
            child->Play(child->animationOut, false, nullptr, nullptr, std::move(done));
    }
}

Vector2 UIAnimation::GetPosition(MovePosition movePosition) {
    return PanelPosition(GetRectTransform(), movePosition, gameObject()->name());
}

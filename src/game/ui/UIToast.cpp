// UIToast: the four kinds of notice, line splitting, the same-message rule, slide and cross-fade,
// the game-time countdown and the layout fitting.
#include "game/ui/UIToast.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/audio/SoundManager.h"
#include "game/ui/UIManager.h"

using engine::Log;
using engine::Ref;
using engine::Tweens;
using engine::Vector2;
using AnimStatus = UIAnimation::UIAnimStatus;

namespace {

// Seconds of the strip's slide, its delay before sliding in, and each half of a cross-fade.
constexpr float kSlideSeconds = 0.125f;
constexpr float kSlideInDelaySeconds = 0.05f;
constexpr float kClearGapUnits = 16;  // space between the notice and what it keeps clear of
constexpr float kFadeSeconds = 0.15f;
// Auto-hide of the short forms, seconds of game time.
constexpr float kNoticeSeconds = 3;
constexpr float kErrorSeconds = 5;

struct ToastState {
    float elapsedTime = 0;
    UIToast::ToastType toastType = UIToast::ToastType::Loading;
    AnimStatus status = AnimStatus::IsHide;
    Ref<UIToast> instance;
};

ToastState& S() {
    static ToastState s;
    return s;
}

[[maybe_unused]] const bool g_resetRegistered =
    (engine::RegisterStaticReset(&UIToast::ResetStatics), true);

constexpr std::array<const char*, 7> kTestMessages = {"With music we are the one!",
                                                      "Let's the music!",
                                                      "Let's the music!",
                                                      "",
                                                      "Got music!?",
                                                      "Touching heaven on frequency!",
                                                      "Oops... Don't do that! Touching...!"};

UIToast* Live() {
    UIToast* t = S().instance.get();
    if (!t || t->destroying()) {
        Log::Warning("[UIToast]  instance NULL");
        return nullptr;
    }
    return t;
}

auto AnchoredGetter(Ref<engine::RectTransform> rt) {
    return [rt] { return rt ? rt->anchoredPosition() : Vector2{}; };
}
auto AnchoredSetter(Ref<engine::RectTransform> rt) {
    return [rt](Vector2 p) {
        if (engine::RectTransform* r = rt.get()) r->SetAnchoredPosition(p);
    };
}
auto AlphaGetter(Ref<engine::CanvasGroup> g) {
    return [g] { return g ? g->alpha : 0.0f; };
}
auto AlphaSetter(Ref<engine::CanvasGroup> g) {
    return [g](float a) {
        if (engine::CanvasGroup* cg = g.get()) cg->alpha = a;
    };
}

}  // namespace

// --- fields and lifecycle ---------------------------------------------------------------------

void UIToast::Fields(engine::FieldList<UIToast>& f) {
    f.Add("mainTransform", &UIToast::mainTransform)
        .Add("contentTransform", &UIToast::contentTransform)
        .Add("contentStartPos", &UIToast::contentStartPos)
        .Add("contents", &UIToast::contents)
        .Add("horizontalLayoutGroup", &UIToast::horizontalLayoutGroup)
        .Add("closeButton", &UIToast::closeButton)
        .Add("message", &UIToast::message)
        .Add("maxLengthToSplit", &UIToast::maxLengthToSplit)
        .Add("deActive", &UIToast::deActive)
        .Add("iconImage", &UIToast::iconImage)
        .Add("iconLoading", &UIToast::iconLoading)
        .Add("iconNotification", &UIToast::iconNotification)
        .Add("iconError", &UIToast::iconError)
        .Add("iconUnlock", &UIToast::iconUnlock)
        .Add("iconTip", &UIToast::iconTip)
        .Add("soundNotification", &UIToast::soundNotification)
        .Add("soundError", &UIToast::soundError)
        .Add("soundUnlock", &UIToast::soundUnlock)
        .Add("grids", &UIToast::grids)
        .Add("keepClearOf", &UIToast::keepClearOf);
}

PW_REGISTER_COMPONENT(UIToast);
PW_SCENE_ACTION(UIToast, "Test", [](UIToast& t) { t.Test(); });
PW_SCENE_ACTION(UIToast, "Close", [](UIToast& t) { t.Close(); });
PW_SCENE_ACTION(UIToast, "ShowNotice",
                [](UIToast&, const std::string& mes) { UIToast::ShowNotice(mes); });

void UIToast::ResetStatics() {
    S() = ToastState{};
}

void UIToast::Awake() {
    S().instance = this;
}

void UIToast::OnDestroy() {
    if (S().instance.get() == this) S().instance.reset();
}

void UIToast::Start() {
    if (engine::Button* b = closeButton.get()) b->onClick.AddListener([] { UIToast::Hide(true); });
    if (deActive) deActive->SetActive(false);
    if (contentTransform) contentTransform->gameObject()->SetActive(false);
    if (mainTransform) mainTransform->SetAnchoredPosition(UIManager::startAnchoredPosition2D);
}

// --- class-level state ------------------------------------------------------------------------

float UIToast::elapsedTime() {
    return S().elapsedTime;
}
UIToast::ToastType UIToast::toastType() {
    return S().toastType;
}
UIAnimation::UIAnimStatus UIToast::Status() {
    return S().status;
}
UIToast* UIToast::instance() {
    UIToast* t = S().instance.get();
    return t && !t->destroying() ? t : nullptr;
}

// --- static entry points ----------------------------------------------------------------------

void UIToast::ShowNotice(const std::string& mes) {
    if (UIToast* t = Live()) t->Show(mes, ToastType::Notification, kNoticeSeconds, {}, "");
}

void UIToast::ShowError(const std::string& mes) {
    if (UIToast* t = Live()) t->Show(mes, ToastType::Error, kErrorSeconds, {}, "");
}

void UIToast::ShowUnlock(const std::string& mes, const engine::ContentId& sprite) {
    if (UIToast* t = Live()) t->Show(mes, ToastType::Unlock, kErrorSeconds, sprite, "");
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide,
                          const engine::ContentId& icon) {
    if (UIToast* t = Live()) t->Show(mes, ToastType::Loading, timeAutoHide, icon, "");
}

void UIToast::Show(const std::string& mes, const engine::ContentId& icon, ToastType type,
                   float timeAutoHide) {
    if (UIToast* t = Live()) t->Show(mes, type, timeAutoHide, icon, "");
}

void UIToast::Hide(bool active) {
    UIToast* t = Live();
    if (!t) return;
    if (active) {
        S().elapsedTime = 0;
        return;
    }
    t->StopAllSequences();
    if (t->contentTransform) Tweens::KillByTarget(t->contentTransform.get(), false);
    if (t->deActive) t->deActive->SetActive(false);
    if (t->contentTransform) t->contentTransform->gameObject()->SetActive(false);
    S().elapsedTime = 0;
    S().status = AnimStatus::IsHide;
}

engine::ContentId UIToast::IconNotification() {
    UIToast* t = instance();
    return t ? t->iconNotification : engine::ContentId{};
}
engine::ContentId UIToast::IconError() {
    UIToast* t = instance();
    return t ? t->iconError : engine::ContentId{};
}
engine::ContentId UIToast::IconUnlock() {
    UIToast* t = instance();
    return t ? t->iconUnlock : engine::ContentId{};
}
engine::ContentId UIToast::IconTip() {
    UIToast* t = instance();
    return t ? t->iconTip : engine::ContentId{};
}

// --- text helpers -----------------------------------------------------------------------------

int UIToast::Utf16Length(const std::string& utf8) {
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        size_t len = 1;
        if (c >= 0xF0 && c <= 0xF4)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC2 && c < 0xE0)
            len = 2;
        // A truncated or broken sequence counts its bytes one by one.
        bool ok = i + len <= utf8.size();
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!ok) len = 1;
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

std::string UIToast::SplitLines(const std::string& mes, int maxLength) {
    if (mes.empty() || Utf16Length(mes) <= maxLength) return mes;
    static constexpr std::array<const char*, 5> kSeparators = {"...! ", "... ", ". ", "!? ", "! "};
    for (const char* sep : kSeparators) {
        const std::string s(sep);
        if (mes.find(s) == std::string::npos) continue;
        const std::string replacement = s.substr(0, s.size() - 1) + "\n";
        std::string out;
        size_t from = 0;
        for (size_t at = mes.find(s); at != std::string::npos; at = mes.find(s, from)) {
            out.append(mes, from, at - from);
            out += replacement;
            from = at + s.size();
        }
        out.append(mes, from, std::string::npos);
        return out;
    }
    return mes;
}

std::string UIToast::Trim(const std::string& s) {
    auto isSpace = [&](size_t i, size_t& width) {
        const auto c = static_cast<unsigned char>(s[i]);
        width = 1;
        if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
        // No-break space (U+00A0).
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
            width = 2;
            return true;
        }
        return false;
    };
    size_t begin = 0, width = 1;
    while (begin < s.size() && isSpace(begin, width))
        begin += width;
    size_t end = s.size();
    while (end > begin) {
        const auto c = static_cast<unsigned char>(s[end - 1]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            --end;
            continue;
        }
        if (end - begin >= 2 && c == 0xA0 && static_cast<unsigned char>(s[end - 2]) == 0xC2) {
            end -= 2;
            continue;
        }
        break;
    }
    return s.substr(begin, end - begin);
}

// --- showing ----------------------------------------------------------------------------------

void UIToast::Show(const std::string& mes) {
    Show(mes, ToastType::Notification, kNoticeSeconds, {}, "");
}

void UIToast::SetContent(const std::string& text, bool showText) {
    if (engine::Text* m = message.get()) {
        m->text = text;
        m->SetEnabled(showText);
    }
    if (engine::HorizontalLayoutGroup* g = horizontalLayoutGroup.get()) g->SetEnabled(false);
}

void UIToast::ShowContent(bool empty) {
    if (engine::Text* m = message.get()) m->SetEnabled(true);
    if (engine::HorizontalLayoutGroup* g = horizontalLayoutGroup.get()) g->SetEnabled(!empty);
}

void UIToast::Show(std::string mes, ToastType type, float timeAutoHide,
                   const engine::ContentId& icon, std::string soundEffect) {
    ToastState& s = S();
    s.toastType = type;
    mes = SplitLines(mes, maxLengthToSplit);
    s.elapsedTime = timeAutoHide;

    if (icon.empty()) {
        const engine::ContentId* typeIcon = &iconLoading;
        const std::string* typeSound = nullptr;
        switch (type) {
            case ToastType::Loading:
                break;
            case ToastType::Notification:
                typeIcon = &iconNotification;
                typeSound = &soundNotification;
                break;
            case ToastType::Error:
                typeIcon = &iconError;
                typeSound = &soundError;
                break;
            case ToastType::Unlock:
                typeIcon = &iconUnlock;
                typeSound = &soundUnlock;
                break;
        }
        if (!typeIcon->empty())
            if (engine::UIImage* img = iconImage.get()) img->SetSprite(*typeIcon);
        if (typeSound && !typeSound->empty()) soundEffect = *typeSound;
    } else if (engine::UIImage* img = iconImage.get()) {
        img->SetSprite(icon);
    }
    if (!soundEffect.empty()) SoundManager::Play(soundEffect);

    const std::string text = Trim(mes);
    if (s.status == AnimStatus::IsShow && message && message->text == text) {
        Log::Warning("Sample mes... return");
        return;
    }
    if (!contentTransform || !contentStartPos || !message) {
        Log::Error("[UIToast] the toast panel needs its strip, its start marker and its message");
        return;
    }
    StopAllSequences();
    const bool empty = text.empty();
    Ref<UIToast> self(this);

    if (s.status != AnimStatus::IsHide) {
        // A notice is up or coming in: swap the content under a quick fade.
        if (engine::CanvasGroup* group = contents.get()) {
            Tweens::KillByTarget(group, true);
            Ref<engine::CanvasGroup> g(group);
            engine::Tween fadeIn =
                Tweens::To(AlphaGetter(g), AlphaSetter(g), empty ? 0.0f : 1.0f, kFadeSeconds)
                    .OnStart([self, empty] {
                        if (self) self->ShowContent(empty);
                    })
                    .OnComplete([self, empty] {
                        if (self) self->ShowContent(empty);
                    });
            engine::TweenSequence seq = Tweens::NewSequence();
            seq.Append(Tweens::To(AlphaGetter(g), AlphaSetter(g), 0.0f, kFadeSeconds))
                .AppendCallback([self, text] {
                    if (self) self->SetContent(text, false);
                })
                .Append(fadeIn)
                .SetTarget(group);
        } else {
            SetContent(text, false);
            ShowContent(empty);
        }
    } else {
        s.status = AnimStatus::IsAnimationShow;
        engine::RectTransform* strip = contentTransform.get();
        strip->gameObject()->SetActive(true);
        Tweens::KillByTarget(strip, true);
        SetContent(text, false);
        strip->SetAnchoredPosition(contentStartPos->anchoredPosition());
        Ref<engine::RectTransform> rt(strip);
        Ref<engine::CanvasGroup> g(contents.get());
        Tweens::To(AnchoredGetter(rt), AnchoredSetter(rt), RestPosition(), kSlideSeconds)
            .SetDelay(kSlideInDelaySeconds)
            .SetTarget(strip)
            .OnStart([self, g, empty] {
                if (engine::CanvasGroup* cg = g.get()) cg->alpha = empty ? 0.0f : 1.0f;
                if (self) self->ShowContent(empty);
            })
            .OnComplete([self, empty] {
                UIToast* t = self.get();
                if (!t) return;
                t->ShowContent(empty);
                t->StartSequence(t->LayoutFitting());
                S().status = AnimStatus::IsShow;
            });
    }
    StartSequence(Countdown(true));
    if (deActive) deActive->SetActive(s.toastType == ToastType::Loading);
}

void UIToast::Close() {
    if (S().toastType != ToastType::Loading) Hide(true);
}

void UIToast::Test() {
    const size_t i = static_cast<size_t>(indexTest) % kTestMessages.size();
    Show(kTestMessages[i]);
    indexTest = static_cast<int>((i + 1) % kTestMessages.size());
}

engine::Vector2 UIToast::RestPosition() const {
    engine::Vector2 rest = UIManager::startAnchoredPosition2D;
    engine::RectTransform* strip = contentTransform.get();
    engine::RectTransform* parent = strip ? strip->parentRect() : nullptr;
    if (!parent) return rest;
    auto localY = [parent](engine::Vector3 world) {
        return parent->transform()->InverseTransformPoint(world).y;
    };
    const auto sc = strip->GetWorldCorners();
    // The strip's top edge if it stood at its home position (parent units).
    const float top = std::max(localY(sc[1]), localY(sc[2])) - strip->anchoredPosition().y + rest.y;
    float limit = std::numeric_limits<float>::infinity();
    for (const auto& ref : keepClearOf) {
        const engine::RectTransform* rt = ref.get();
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        const auto c = rt->GetWorldCorners();
        limit = std::min(limit, std::min(localY(c[0]), localY(c[3])) - kClearGapUnits);
    }
    if (top > limit) rest.y -= top - limit;
    return rest;
}

// --- sequences --------------------------------------------------------------------------------

void UIToast::SlideOut() {
    engine::RectTransform* strip = contentTransform.get();
    if (!strip || !contentStartPos) return;
    Ref<engine::RectTransform> rt(strip);
    Tweens::To(AnchoredGetter(rt), AnchoredSetter(rt), contentStartPos->anchoredPosition(),
               kSlideSeconds)
        .SetTarget(strip)
        .OnComplete([rt] {
            S().status = AnimStatus::IsHide;
            if (engine::RectTransform* r = rt.get()) r->gameObject()->SetActive(false);
        });
}

engine::Sequence UIToast::Countdown(bool active) {
    while (S().elapsedTime > 0) {
        S().elapsedTime -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (deActive) deActive->SetActive(false);
    if (!active) {
        Hide(false);
        co_return;
    }
    SlideOut();
}

engine::Sequence UIToast::LayoutFitting() {
    for (size_t i = 0; i < grids.size(); ++i) {
        engine::ContentSizeFitter* fitter = grids[i].get();
        if (!fitter) continue;
        fitter->SetEnabled(false);
        co_await engine::EndOfFrame{};
        if (engine::ContentSizeFitter* again = grids[i].get()) {
            again->SetEnabled(true);
            again->SetLayoutVertical();
        }
    }
    co_await engine::EndOfFrame{};
}

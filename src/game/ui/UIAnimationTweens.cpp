// UIAnimation's static tween helpers for any object: shake, scale, move, rotate, fade and count.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIAnimation.h"

using engine::Log;
using engine::Ref;
using engine::Tweens;

namespace {
bool Missing(const void* target, const char* operation) {
    if (target) return false;
    Log::Error(std::string("[UIAnimation] ") + operation + ": the target is missing");
    return true;
}
}  // namespace

void UIAnimation::DoShakeScreen(engine::Transform* target, float duration, float strength,
                                float delay, UIAction onDone) {
    if (Missing(target, "DoShakeScreen")) return;
    engine::Tween t =
        Tweens::ShakePosition(target, duration, strength, 10, 90, false, true).SetDelay(delay);
    if (onDone) t.OnComplete([onDone = std::move(onDone)] { onDone(); });
}

void UIAnimation::DoScale(engine::Transform* target, float scaleTo, float duration, float delay,
                          bool autoRevese) {
    if (Missing(target, "DoScale")) return;
    Tweens::KillByTarget(target, false);
    if (!autoRevese) {
        Tweens::Scale(target, scaleTo, 0.35f * duration).SetEase(engine::Ease::InCubic);
        return;
    }
    engine::TweenSequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(target, scaleTo, 0.35f * duration).SetEase(engine::Ease::InCubic))
        .Append(Tweens::Scale(target, 1.0f, 0.65f * duration).SetEase(engine::Ease::OutCubic))
        .SetDelay(delay)
        .SetTarget(target);
}

void UIAnimation::DoMoveZ(engine::Transform* target, float from, float to, float duration,
                          float delay, bool autoRevese, UIAction onDone) {
    if (Missing(target, "DoMoveZ")) return;
    Tweens::KillByTarget(target, false);
    auto done = [onDone = std::move(onDone)] {
        if (onDone) onDone();
    };
    if (!autoRevese) {
        Tweens::LocalMoveZ(target, to, duration)
            .SetEase(engine::Ease::OutCubic)
            .SetDelay(delay)
            .OnComplete(std::move(done));
        return;
    }
    engine::TweenSequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveZ(target, to, 0.7f * duration).SetEase(engine::Ease::InCubic))
        .Append(Tweens::LocalMoveZ(target, from, 0.3f * duration).SetEase(engine::Ease::OutCubic))
        .SetDelay(delay)
        .SetTarget(target)
        .OnComplete(std::move(done));
}

void UIAnimation::DoRotateZ(engine::Transform* target, float to, float duration, float delay,
                            UIAction onDone) {
    if (Missing(target, "DoRotateZ")) return;
    Tweens::KillByTarget(target, false);
    Tweens::Rotate(target, {0, 0, to}, 0.7f * duration, engine::RotateMode::Shortest)
        .SetEase(engine::Ease::InOutCubic)
        .SetDelay(delay)
        .OnComplete([onDone = std::move(onDone)] {
            if (onDone) onDone();
        });
}

void UIAnimation::DoAlpha(engine::UIImage* image, float from, float to, float duration, float delay,
                          bool autoRevese, UIAction onDone) {
    if (Missing(image, "DoAlpha")) return;
    Tweens::KillByTarget(image, false);
    image->color.a = from;
    Ref<engine::UIImage> ref(image);
    auto get = [ref] { return ref ? ref->color : engine::Color::clear(); };
    auto set = [ref](engine::Color c) {
        if (engine::UIImage* i = ref.get()) i->color = c;
    };
    auto done = [onDone = std::move(onDone)] {
        if (onDone) onDone();
    };
    if (!autoRevese) {
        Tweens::Fade(get, set, to, duration)
            .SetEase(engine::Ease::OutCubic)
            .SetTarget(image)
            .OnComplete(std::move(done));
        return;
    }
    engine::TweenSequence s = Tweens::NewSequence();
    s.Append(Tweens::Fade(get, set, to, 0.7f * duration).SetEase(engine::Ease::InCubic))
        .Append(Tweens::Fade(get, set, from, 0.3f * duration).SetEase(engine::Ease::OutCubic))
        .SetDelay(delay)
        .SetTarget(image)
        .OnComplete(std::move(done));
}

float UIAnimation::NumberDuration(int endValue, float timeAnimationScale) {
    return std::clamp(static_cast<float>(endValue) * timeAnimationScale, 0.25f, 1.5f);
}

std::string UIAnimation::FormatNumber(const std::string& fomat, long long value) {
    auto plain = std::to_string(value);
    auto grouped = [&] {
        std::string digits = std::to_string(value < 0 ? -value : value);
        std::string out;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return value < 0 ? "-" + out : out;
    };
    if (fomat.empty()) return plain;
    std::string out;
    for (size_t i = 0; i < fomat.size();) {
        if (fomat.compare(i, 3, "{0}") == 0) {
            out += plain;
            i += 3;
            continue;
        }
        if (fomat.compare(i, 3, "{0:") == 0) {
            const size_t close = fomat.find('}', i);
            if (close != std::string::npos) {
                const std::string pattern = fomat.substr(i + 3, close - i - 3);
                out +=
                    (pattern == "N0" || pattern == "n0" || pattern == "#,##0") ? grouped() : plain;
                i = close + 1;
                continue;
            }
        }
        out += fomat[i++];
    }
    return out;
}

void UIAnimation::DoNumber(engine::Text* text, int startValue, int endValue,
                           const std::string& fomat, UIAction onDone) {
    DoNumber(text, startValue, endValue, fomat, 0.01f, "", "", std::move(onDone));
}

void UIAnimation::DoNumber(engine::Text* text, int startValue, int endValue,
                           const std::string& fomat, float timeAnimationScale,
                           const std::string& soundCount, const std::string& soundCompleted,
                           UIAction onDone) {
    (void)soundCount, (void)soundCompleted;  // the counting is silent
    if (Missing(text, "DoNumber")) return;
    text->text = std::to_string(startValue);
    struct Counter {
        float value;
        long long shown;
    };
    auto counter = std::make_shared<Counter>(Counter{static_cast<float>(startValue), startValue});
    Ref<engine::Text> ref(text);
    auto format = std::make_shared<const std::string>(fomat);
    Tweens::To([counter] { return counter->value; }, [counter](float v) { counter->value = v; },
               static_cast<float>(endValue), NumberDuration(endValue, timeAnimationScale))
        .SetTarget(text)
        .OnUpdate([counter, ref, format] {
            const long long v = static_cast<long long>(std::floor(counter->value));
            if (v == counter->shown) return;
            counter->shown = v;
            if (engine::Text* t = ref.get()) t->text = FormatNumber(*format, v);
        })
        .OnComplete([ref, format, endValue, onDone = std::move(onDone)] {
            if (engine::Text* t = ref.get()) t->text = FormatNumber(*format, endValue);
            if (onDone) onDone();
        });
}

// The debug popup of ad timing values.
#include "game/services/PopupTestVarriable.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdk/AdSettings.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Graphic.h"

PW_REGISTER_COMPONENT(PopupTestVarriable);
PW_SCENE_ACTION(PopupTestVarriable, "SaveVarriable",
                [](PopupTestVarriable& p) { p.SaveVarriable(); });
PW_SCENE_ACTION(PopupTestVarriable, "GetVarriable",
                [](PopupTestVarriable& p) { p.GetVarriable(); });
PW_SCENE_ACTION_INT(PopupTestVarriable, "Increase", [](PopupTestVarriable& p, int entry) {
    p.StepEntry(entry, PopupTestVarriable::kStepSeconds);
});
PW_SCENE_ACTION_INT(PopupTestVarriable, "Decrease", [](PopupTestVarriable& p, int entry) {
    p.StepEntry(entry, -PopupTestVarriable::kStepSeconds);
});

namespace {
// Shortest text that reads back as the same float, with '.' whatever the locale.
// (fmt rather than to_chars: the web build's standard library has no float to_chars.)
std::string DecimalText(float v) {
    return std::isfinite(v) ? fmt::format("{}", v) : std::string("0");
}
}  // namespace

void PopupTestVarriable::Fields(engine::FieldList<PopupTestVarriable>& f) {
    f.Add("maxDelay", &PopupTestVarriable::maxDelay)
        .Add("bannerDelay", &PopupTestVarriable::bannerDelay)
        .Add("interDelay", &PopupTestVarriable::interDelay)
        .Add("rewardDelay", &PopupTestVarriable::rewardDelay)
        .Add("maxDelaySecond", &PopupTestVarriable::maxDelaySecond)
        .Add("bannerDelaySecond", &PopupTestVarriable::bannerDelaySecond)
        .Add("interDelaySecond", &PopupTestVarriable::interDelaySecond)
        .Add("rewardDelaySecond", &PopupTestVarriable::rewardDelaySecond);
}

void PopupTestVarriable::Start() {
    GetVarriable();
}

void PopupTestVarriable::GetVarriable() {
    maxDelaySecond = engine::Prefs::GetFloat("maxDelaySecond", 0);
    bannerDelaySecond = engine::Prefs::GetFloat("bannerDelaySecond", 0);
    interDelaySecond = engine::Prefs::GetFloat("interDelaySecond", 0);
    rewardDelaySecond = engine::Prefs::GetFloat("rewardDelaySecond", 0);
    if (maxDelay) maxDelay->SetText(DecimalText(maxDelaySecond));
    if (bannerDelay) bannerDelay->SetText(DecimalText(bannerDelaySecond));
    if (interDelay) interDelay->SetText(DecimalText(interDelaySecond));
    if (rewardDelay) rewardDelay->SetText(DecimalText(rewardDelaySecond));
}

void PopupTestVarriable::SaveVarriable() {
    struct Entry {
        const engine::Ref<engine::Text>& field;
        float& value;
        const char* name;
    };
    const Entry entries[] = {{maxDelay, maxDelaySecond, "maxDelay"},
                             {bannerDelay, bannerDelaySecond, "bannerDelay"},
                             {interDelay, interDelaySecond, "interDelay"},
                             {rewardDelay, rewardDelaySecond, "rewardDelay"}};
    for (const Entry& e : entries) {
        const std::string text = e.field ? e.field->text : std::string();
        std::optional<double> v = engine::sdk::ParseDecimal(text);
        if (!v) {
            engine::Log::Error(std::string("[PopupTestVarriable] ") + e.name +
                               " is not a number: '" + text + "'; nothing stored");
            return;
        }
        e.value = static_cast<float>(*v);
    }
    engine::Prefs::SetFloat("maxDelaySecond", maxDelaySecond);
    engine::Prefs::SetFloat("bannerDelaySecond", bannerDelaySecond);
    engine::Prefs::SetFloat("interDelaySecond", interDelaySecond);
    engine::Prefs::SetFloat("rewardDelaySecond", rewardDelaySecond);
    engine::Prefs::Save();
}

void PopupTestVarriable::StepEntry(int entry, float seconds) {
    const engine::Ref<engine::Text>* fields[] = {&maxDelay, &bannerDelay, &interDelay,
                                                 &rewardDelay};
    if (entry < 0 || entry >= 4) {
        engine::Log::Warning("[PopupTestVarriable] no entry " + std::to_string(entry));
        return;
    }
    engine::Text* text = fields[entry]->get();
    if (!text) return;
    const double now = engine::sdk::ParseDecimal(text->text).value_or(0.0);
    text->SetText(DecimalText(std::max(0.0f, static_cast<float>(now) + seconds)));
}

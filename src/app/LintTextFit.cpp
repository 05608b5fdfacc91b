// The lint's text-fit check, measured with the game's own font and best-fit rule.
#include "app/LintTextFit.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Screen.h"
#include "game/ui/UIIngame.h"
#include "game/ui/UIPopupHint.h"
#include "game/ui/UIPopupVictory.h"

namespace app {
namespace {

std::string Size(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

template <class T>
T* FindComponent(engine::World& world) {
    for (const auto& root : world.roots())
        for (T* c : root->GetComponentsInChildren<T>(true))
            return c;
    return nullptr;
}

engine::RectTransform* FindRect(engine::GameObject& under, const std::string& name) {
    for (engine::RectTransform* r : under.GetComponentsInChildren<engine::RectTransform>(true))
        if (r->gameObject()->name() == name) return r;
    return nullptr;
}

// Lowest and highest world y of a rectangle.
std::pair<float, float> Span(const engine::RectTransform& r) {
    const auto c = r.GetWorldCorners();
    float lo = c[0].y, hi = c[0].y;
    for (const auto& p : c) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    return {lo, hi};
}

struct Box {
    engine::Text* text = nullptr;
    engine::RectTransform* avoid = nullptr;  // what the drawn lines must stay clear of
    const char* where = "";
};

// One text in one box: empty when it fits, else why not.
std::string Fit(const Box& box, const std::string& value) {
    engine::Text& t = *box.text;
    t.SetText(value);
    const engine::RectTransform* rt = t.rectTransform();
    if (!rt) return {};
    const engine::Rect r = rt->rect();
    const float size = t.EffectiveFontSize();
    const engine::Vector2 m = engine::FontService::MeasureText(value, size, t.wrap ? r.width : 0);
    if (size < kReadableTextSize)
        return "shrinks to " + Size(size) + " in the " + box.where +
               " (readable: " + Size(kReadableTextSize) + ")";
    if (m.y > r.height + 0.5f || m.x > r.width + 0.5f)
        return "does not fit the " + std::string(box.where) + " even at " + Size(size) + " (" +
               Size(m.x) + " x " + Size(m.y) + " in " + Size(r.width) + " x " + Size(r.height) +
               ")";
    if (box.avoid && r.height > 0) {
        // The lines are centred in the box; their top must stay below what they avoid.
        const auto [lo, hi] = Span(*rt);
        const float scale = (hi - lo) / r.height;
        const float top = (lo + hi) / 2 + m.y / 2 * scale;
        const auto [avoidLo, avoidHi] = Span(*box.avoid);
        if (top > avoidLo && (lo + hi) / 2 - m.y / 2 * scale < avoidHi)
            return "runs over the " + box.avoid->gameObject()->name() + " in the " + box.where;
    }
    return {};
}

}  // namespace

void CheckTextsFit(engine::World& world, const std::vector<std::string>& stages,
                   std::vector<std::string>& problems) {
    Box question, hint, win;
    if (UIIngame* hud = FindComponent<UIIngame>(world))
        question = {hud->txtQuestion.get(), nullptr, "question header"};
    if (UIPopupHint* popup = FindComponent<UIPopupHint>(world))
        hint = {popup->txtVictory.get(), nullptr, "hint popup"};
    if (UIPopupVictory* victory = FindComponent<UIPopupVictory>(world))
        win = {victory->txtVictory.get(), FindRect(*victory->gameObject(), "Stars"),
               "victory popup"};
    if (!question.text || !hint.text || !win.text) {
        problems.push_back("game: the scene lacks the question, hint or win text to measure");
        return;
    }
    const int oldWidth = engine::Screen::width(), oldHeight = engine::Screen::height();
    const std::vector<std::string>& languages = engine::Localization::Languages();
    for (const auto& screen : kTextScreens) {
        engine::Screen::SetSize(screen[0], screen[1]);
        world.Step();  // the canvas scaler lays the screens out for this size
        const std::string at =
            " at " + std::to_string(screen[0]) + " x " + std::to_string(screen[1]);
        for (const std::string& stage : stages) {
            std::vector<std::pair<std::string, const Box*>> keys = {
                {"Text_" + stage, &question}, {"Hint_" + stage, &hint}, {"Win_" + stage, &win}};
            for (int n = 2; engine::Localization::HasKey("Hint_" + stage + "_" + std::to_string(n));
                 ++n)
                keys.push_back({"Hint_" + stage + "_" + std::to_string(n), &hint});
            for (const auto& [key, box] : keys) {
                if (!engine::Localization::HasKey(key)) continue;  // reported with the files
                for (const std::string& lang : languages) {
                    const std::string why = Fit(*box, engine::Localization::Translate(key, lang));
                    if (!why.empty())
                        problems.push_back(stage + ": text " + key + " (" + lang + ") " + why + at);
                }
            }
        }
    }
    for (Box* b : {&question, &hint, &win})
        b->text->SetText("");
    engine::Screen::SetSize(oldWidth, oldHeight);
    world.Step();
}

}  // namespace app

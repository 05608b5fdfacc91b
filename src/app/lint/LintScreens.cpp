// The screens check.
#include "app/lint/LintScreens.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace app::lint {
namespace {

constexpr float kPhoneCssPixelsPerUnit = 360.0f / 1080.0f;
constexpr float kSmallestTextCss = 12.0f;
constexpr float kSmallestTouchCss = 44.0f;

std::string ObjectPath(const engine::GameObject& go) {
    std::string path = go.name();
    for (engine::GameObject* p = go.parentObject(); p; p = p->parentObject())
        path = p->name() + "/" + path;
    return path;
}

std::string CssPixels(float units) {
    std::ostringstream out;
    out.precision(3);
    out << units * kPhoneCssPixelsPerUnit;
    return out.str();
}

}  // namespace

void CheckScreens(const engine::GameObject& ui, std::vector<std::string>& problems) {
    for (engine::Text* text : ui.GetComponentsInChildren<engine::Text>(true)) {
        const float smallest = text->resizeTextForBestFit
                                   ? std::min(text->fontSize, text->resizeTextMinSize)
                                   : text->fontSize;
        if (smallest * kPhoneCssPixelsPerUnit < kSmallestTextCss - 0.01f)
            problems.push_back("screens: " + ObjectPath(*text->gameObject()) + ": text down to " +
                               CssPixels(smallest) +
                               " CSS px on a 360-px-wide phone (at least 12)");
    }
    for (engine::Selectable* control : ui.GetComponentsInChildren<engine::Selectable>(true)) {
        auto* graphic = control->GetComponent<engine::Graphic>();
        auto* rect = control->GetComponent<engine::RectTransform>();
        if (!graphic || !rect || !graphic->raycastTarget) continue;
        const engine::Rect r = rect->rect();
        const float margin = 2 * std::max(0.0f, graphic->touchMargin);
        const float smallest = std::min(r.width, r.height) + margin;
        if (smallest * kPhoneCssPixelsPerUnit < kSmallestTouchCss - 0.01f)
            problems.push_back("screens: " + ObjectPath(*control->gameObject()) + ": " +
                               CssPixels(r.width + margin) + " x " + CssPixels(r.height + margin) +
                               " CSS px to touch on a 360-px-wide phone (at least 44)");
    }
}

}  // namespace app::lint

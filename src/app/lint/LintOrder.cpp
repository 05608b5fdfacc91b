// The order check.
#include "app/lint/LintOrder.h"

#include <array>

#include "app/lint/LintFiles.h"
#include "engine/core/Content.h"
#include "engine/storage/JsonText.h"

namespace app::lint {
namespace {

constexpr size_t kTutorials = 3;

}  // namespace

std::string StageKind(const std::string& stage) {
    static constexpr std::array<std::pair<const char*, const char*>, 6> kKinds{{
        {"LevelDrag", "drag"},
        {"LevelErase", "erase"},
        {"LevelFind", "find"},
        {"LevelMagnifier", "magnifier"},
        {"LevelCreativeOne", "option"},
        {"ShapeDetect", "drawing"},
    }};
    std::string text;
    if (!ReadText(engine::Content::Path("levels/" + stage + ".json"), text)) return "tap";
    std::string why;
    const nlohmann::json j = engine::ParseJson(text, why);
    if (j.is_discarded() || !j.contains("components") || !j["components"].is_array()) return "tap";
    for (const nlohmann::json& c : j["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string type = c["type"].get<std::string>();
        for (const auto& [component, kind] : kKinds)
            if (type == component) return kind;
    }
    return "tap";
}

std::vector<std::string> OrderProblems(
    const std::vector<std::pair<std::string, std::string>>& stageKinds) {
    std::vector<std::string> problems;
    for (size_t i = kTutorials; i < stageKinds.size(); ++i)
        if (stageKinds[i].second == stageKinds[i - 1].second)
            problems.push_back(stageKinds[i].first + ": a " + stageKinds[i].second +
                               " level right after another (" + stageKinds[i - 1].first + ")");
    return problems;
}

void CheckOrder(const std::vector<std::string>& stages, std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, std::string>> kinds;
    kinds.reserve(stages.size());
    for (const std::string& s : stages)
        kinds.emplace_back(s, StageKind(s));
    for (std::string& p : OrderProblems(kinds))
        problems.push_back(std::move(p));
}

}  // namespace app::lint

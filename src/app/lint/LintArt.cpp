// The art check: content ids named by a template, resolved as the game resolves them.
#include "app/lint/LintArt.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "app/lint/LintFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Content.h"
#include "engine/storage/JsonText.h"

namespace app::lint {

using Json = nlohmann::json;

void CheckArt(const std::string& stage, std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) { problems.push_back(stage + ": " + what); };
    std::filesystem::path file = engine::Content::Path("levels/" + stage + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        file = engine::Content::Path("templates/" + stage + ".json");
    std::string text;
    if (!ReadText(file, text)) {
        problem("no template (levels/" + stage + ".json)");
        return;
    }
    std::string why;
    Json tree = engine::ParseJson(text, why);
    if (tree.is_discarded()) {
        problem("template does not load: levels/" + stage + ".json: " + why);
        return;
    }

    // Art is named by content id wherever a component keeps it; ids say what they are.
    std::vector<std::string> names;
    CollectStrings(tree, names);
    std::set<std::string> seen;
    for (const std::string& id : names) {
        if (!seen.insert(id).second) continue;
        if (id.starts_with("sprites/")) {
            if (!engine::Resources::LoadTexture(id)) problem("sprite " + id + " does not exist");
        } else if (id.starts_with("skeletons/")) {
            std::string skeleton;
            if (!ReadText(engine::Content::Path(id + ".json"), skeleton)) {
                problem("skeleton " + id + " does not exist");
                continue;
            }
            Json sk = engine::ParseJson(skeleton, why);
            if (sk.is_discarded()) {
                problem("skeleton " + id + ": " + why);
                continue;
            }
            std::vector<std::string> parts;
            CollectStrings(sk, parts);
            for (const std::string& part : parts)
                if (part.starts_with("sprites/") && seen.insert(part).second &&
                    !engine::Resources::LoadTexture(part))
                    problem("sprite " + part + " of skeleton " + id + " does not exist");
        }
    }
}

}  // namespace app::lint

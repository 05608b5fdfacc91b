// Recorded solutions: the parser of content/levels/<stage>.solution.json files.
#include "app/Solution.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/storage/JsonText.h"

namespace app {
namespace {

using Json = nlohmann::json;

// Turns the JSON text of a recorded solution into a list of typed actions, and gives the helpers
// needed to play one: the place of its file, a point part-way along a drag and an object by its
// path. Parsing goes action by action, checks each field as it is read and stops at the first
// mistake, so a caller gets a whole solution or none. The small point and seconds readers are
// shared by the action kinds. Fields the parser does not know are ignored.
bool ReadPoint(const Json& j, engine::Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    // The check runs on the floats, after the narrowing, since a number that fits a double may be
    // too large for a float.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool ReadSeconds(const Json& a, double& out, std::string& error, const std::string& where) {
    auto it = a.find("seconds");
    // The order matters: get<double>() runs only once the field is known to exist and to be a
    // number. Zero is accepted.
    if (it == a.end() || !it->is_number() || it->get<double>() < 0 ||
        !std::isfinite(it->get<double>())) {
        error = where + ": \"seconds\" must be a number >= 0";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Parses the action list `actions`; `prefix` leads every error ("" or "wrong try 2, ").
bool ParseActions(const Json& actions, const std::string& prefix, std::vector<SolutionAction>& out,
                  std::string& error) {
    for (size_t i = 0; i < actions.size(); ++i) {
        const Json& a = actions[i];
        const std::string where = prefix + "action " + std::to_string(i + 1);
        if (!a.is_object() || !a.contains("do") || !a["do"].is_string()) {
            error = where + ": needs \"do\"";
            return false;
        }
        const std::string kind = a["do"].get<std::string>();
        SolutionAction act;
        auto readObject = [&](const char* key) {
            if (!a.contains(key)) return true;
            if (!a[key].is_string() || a[key].get<std::string>().empty()) {
                error = where + ": \"" + key + "\" is the path of an object";
                return false;
            }
            act.object = a[key].get<std::string>();
            return true;
        };
        auto readPoints = [&](bool many) {
            const bool screen = a.contains("screen");
            const Json* pts = screen ? &a["screen"] : (a.contains("world") ? &a["world"] : nullptr);
            if (!pts) {
                error = where + ": needs \"world\" or \"screen\" points";
                return false;
            }
            act.screen = screen;
            if (!many) {
                engine::Vector2 p;
                if (!ReadPoint(*pts, p)) {
                    error = where + ": a point is [x, y]";
                    return false;
                }
                act.points.push_back(p);
                return true;
            }
            // A drag that starts at a named object needs one more point at least.
            const size_t least = act.object.empty() ? 2 : 1;
            if (!pts->is_array() || pts->size() < least) {
                error = where + (least == 2
                                     ? ": a drag needs a path of at least two [x, y] points"
                                     : ": a drag from an object needs at least one [x, y] point");
                return false;
            }
            for (const Json& pj : *pts) {
                engine::Vector2 p;
                if (!ReadPoint(pj, p)) {
                    error = where + ": a point is [x, y]";
                    return false;
                }
                act.points.push_back(p);
            }
            return true;
        };
        if (kind == "wait") {
            act.kind = SolutionAction::Kind::Wait;
            if (!ReadSeconds(a, act.seconds, error, where)) return false;
        } else if (kind == "tap") {
            act.kind = SolutionAction::Kind::Tap;
            if (!readPoints(false)) return false;
        } else if (kind == "hold") {
            act.kind = SolutionAction::Kind::Hold;
            if (!readObject("object")) return false;
            if ((act.object.empty() && !readPoints(false)) ||
                !ReadSeconds(a, act.seconds, error, where))
                return false;
        } else if (kind == "drag") {
            act.kind = SolutionAction::Kind::Drag;
            if (!readObject("from") || !readPoints(true) ||
                !ReadSeconds(a, act.seconds, error, where))
                return false;
        } else if (kind == "press") {
            act.kind = SolutionAction::Kind::Press;
            if (!a.contains("object") || !a["object"].is_string() ||
                a["object"].get<std::string>().empty()) {
                error = where + ": a press needs \"object\", the path of an object";
                return false;
            }
            act.object = a["object"].get<std::string>();
        } else {
            error = where + ": unknown action \"" + kind + "\" (wait, tap, hold, drag, press)";
            return false;
        }
        out.push_back(std::move(act));
    }
    return true;
}

}  // namespace

std::optional<Solution> ParseSolution(std::string_view text, std::string& error) {
    std::string why;
    Json root = engine::ParseJson(text, why);
    if (root.is_discarded() || !root.is_object()) {
        error = why.empty() ? "not a JSON object" : "not a JSON object (" + why + ")";
        return std::nullopt;
    }
    Solution s;
    if (auto it = root.find("level"); it != root.end() && it->is_string())
        s.level = it->get<std::string>();
    auto actions = root.find("actions");
    if (actions == root.end() || !actions->is_array()) {
        error = "\"actions\" must be a list";
        return std::nullopt;
    }
    if (!ParseActions(*actions, "", s.actions, error)) return std::nullopt;
    if (auto wrong = root.find("wrong"); wrong != root.end()) {
        if (!wrong->is_array()) {
            error = "\"wrong\" must be a list of tries, each a list of actions";
            return std::nullopt;
        }
        for (size_t t = 0; t < wrong->size(); ++t) {
            const std::string prefix = "wrong try " + std::to_string(t + 1);
            const Json& tryActions = (*wrong)[t];
            if (!tryActions.is_array() || tryActions.empty()) {
                error = prefix + ": a try is a list of actions";
                return std::nullopt;
            }
            std::vector<SolutionAction> parsed;
            if (!ParseActions(tryActions, prefix + ", ", parsed, error)) return std::nullopt;
            s.wrongTries.push_back(std::move(parsed));
        }
    }
    return s;
}

std::filesystem::path SolutionPath(const std::string& stageName) {
    return engine::Content::Path("levels") / (stageName + ".solution.json");
}

// Walks the segments and takes each length off along until the rest falls inside one. For (0,0),
// (3,0), (3,4) and along 5, the first segment leaves 2, and 2 of 4 gives (3,2). The path must hold
// at least one point, because back() on an empty list is undefined.
engine::Vector2 PointAlongPath(const std::vector<engine::Vector2>& points, double along) {
    for (size_t i = 1; i < points.size(); ++i) {
        const double seg = engine::Vector2::Distance(points[i - 1], points[i]);
        // The test on seg skips repeated points, which would otherwise divide by zero.
        if (along <= seg && seg > 0)
            return engine::Vector2::Lerp(points[i - 1], points[i], static_cast<float>(along / seg));
        along -= seg;
    }
    return points.back();
}

engine::GameObject* FindObjectByPath(engine::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    // With no slash, substr(0, npos) is the whole path and the root is the answer. "UI/Daily/Card"
    // looks up the root "UI" and then asks its transform for "Daily/Card"; a miss at either step
    // gives null.
    engine::GameObject* root = world.FindObject(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

}  // namespace app

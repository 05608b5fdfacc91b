// Loads scenes and templates (JSON object trees) into detached trees or into the world, and
// writes trees back in the same format.
//
// File shape. An object:
//     {"name": "Root", "active": true, "tag": "Untagged", "layer": 0,
//      "transform": {"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]},
//      "components": [{"type": "SelfRecycle", "enabled": true, "timeExist": 2.5}],
//      "children": [ ...objects... ]}
// Rotation is in Euler degrees; vectors may also be {"x":..,"y":..,"z":..} or [x, y] (z = 0).
// A file is either one object or a scene {"objects": [ ...objects... ]} with several roots.
// Every key is optional: missing values keep their C++ defaults.
// Component keys other than "type" and "enabled" are the fields the type registered. Values:
// numbers, true/false, strings, [x, y(, z)] vectors, colours as [r, g, b(, a)] (0..1) or
// "#RRGGBB(AA)", enums by name or number, lists, structs as objects, content ids as strings, and
// references to objects of the same file as "/"-joined paths of names starting at a root
// ("Root/Panel/Button"; for a component reference, that object's component of the type; null
// or "" for none). References are resolved once the whole file is built, so they may point
// forward.
// Pieces. An object may be made from a piece: a file holding one object tree, named by its
// content id ("scenes/pieces/Dim" is content/scenes/pieces/Dim.json). The using object's other
// keys override the piece's root, and "overrides" maps paths of names inside the piece to the
// same kind of override:
//     {"prefab": "scenes/pieces/DaySlot", "name": "Day3",
//      "components": [{"type": "RectTransform", "anchoredPosition": [-115, -375]}],
//      "overrides": {"Label": {"components": [{"type": "LocalizationText", "localizationID":
//      "Day_3"}]}}}
// An override sets name, active, tag, layer, transform keys and component fields ("components":
// each entry changes the fields it names on the object's next component of that type), appends
// components ("addComponents") and children ("addChildren"). Pieces may use pieces; paths in
// overrides name objects as the used piece shows them. References stay paths inside the
// assembled tree, exactly as if the piece had been written out in place. A missing piece file,
// a cycle of pieces, too deep a chain, or an override naming no object, no such component or no
// such field is an error naming the file and object path, and rejects the file.
// Errors (malformed JSON, unknown type, key or field, wrong kind of value, bad enum name,
// dangling reference) name the file, the object path and the field:
//     Sandbox.json: Root/Lamp: SelfRecycle.timeExist: expected a number, got "abc"
// and reject the whole file: nothing reaches the world, nothing is thrown.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Detached roots of a file (inactive, never awoken), or the error text.
struct LoadedObjects {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;  // empty on success; one line per problem
    bool ok() const { return error.empty(); }
};

// One detached root (a template), or the error text.
struct LoadedTree {
    std::unique_ptr<GameObject> root;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Roots of a scene after they joined the world, or the error text.
struct LoadedScene {
    std::vector<GameObject*> roots;
    std::string error;
    bool ok() const { return error.empty(); }
};

struct LoadOptions {
    // Where piece ids are looked up; empty = the game's content folder.
    std::filesystem::path contentRoot;
};

// `displayName` is the file name used in messages.
LoadedObjects LoadObjectsFromString(std::string_view json, std::string_view displayName,
                                    const LoadOptions& options = {});
LoadedObjects LoadObjectsFromFile(const std::filesystem::path& file,
                                  const LoadOptions& options = {});

// A template: the file must hold exactly one root object.
LoadedTree LoadTreeFromString(std::string_view json, std::string_view displayName,
                              const LoadOptions& options = {});
LoadedTree LoadTreeFromFile(const std::filesystem::path& file, const LoadOptions& options = {});

// Loads every root and adopts them under `parent` (null = world root) in file order; each root
// that is active runs Awake/OnEnable as it is adopted. On error the world is left untouched.
LoadedScene LoadSceneFromString(std::string_view json, std::string_view displayName,
                                Transform* parent = nullptr, const LoadOptions& options = {});
LoadedScene LoadSceneFromFile(const std::filesystem::path& file, Transform* parent = nullptr,
                              const LoadOptions& options = {});

// Writes `root` and its subtree in the file format above. References to objects inside the tree
// are written as paths from `root`; references outside it as their world path with a leading "/"
// (which the loader rejects, as a file can only point inside itself). Components of
// unregistered types are left out.
std::string SaveTreeToString(const GameObject& root);

// The name used for `file` in messages: relative to the content folder when inside it.
std::string DisplayNameOf(const std::filesystem::path& file);

}  // namespace engine

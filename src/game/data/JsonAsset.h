// Configuration assets stored as JSON in the content folder, decoded into plain structs by the
// scene loader's value codecs.
#pragma once

#include <string>

#include "engine/serialize/Codecs.h"
#include "engine/serialize/Reflect.h"

namespace json_asset_detail {
// Reads content/<id>.json (or content/<id> when the id has an extension) into `value` of type
// `type`. On any problem logs an error naming the file and the field, and leaves `value` as it
// was. Returns true on success.
bool Load(const engine::ContentId& id, const engine::TypeDesc& type, void* value);
}  // namespace json_asset_detail

// Loads the asset `id` into `out` (a struct with static Fields); `out` keeps its values when
// the asset is missing or malformed. An empty id loads nothing and succeeds.
template <class T>
bool LoadJsonAsset(const engine::ContentId& id, T& out) {
    if (id.empty()) return true;
    T decoded = out;  // fields the file leaves out keep their current values
    if (!json_asset_detail::Load(id, engine::DescOf<T>(), &decoded)) return false;
    out = std::move(decoded);
    return true;
}

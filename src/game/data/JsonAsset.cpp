// Reading one JSON configuration asset from the content folder.
#include "game/data/JsonAsset.h"

#include <filesystem>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace json_asset_detail {

bool Load(const engine::ContentId& id, const engine::TypeDesc& type, void* value) {
    if (!engine::Content::IsSafeId(id.id)) {
        engine::Log::Error("[JsonAsset] '" + id.id +
                           "': an asset id must name a file inside the content folder");
        return false;
    }
    std::filesystem::path relative(id.id);
    if (!relative.has_extension()) relative += ".json";
    const std::filesystem::path file = engine::Content::Path(relative);
    const std::string shown = relative.generic_string();

    if (!engine::Content::Inside(file)) {
        engine::Log::Error("[JsonAsset] " + shown + ": leads outside the content folder");
        return false;
    }
    engine::FileValue<std::string> text = engine::ReadFileText(file);
    if (!text) {
        engine::Log::Error("[JsonAsset] " + shown + ": " + text.error);
        return false;
    }
    std::string why;
    engine::Json json = engine::ParseJson<engine::Json>(text.value, why);
    if (json.is_discarded()) {
        engine::Log::Error("[JsonAsset] " + shown + ": malformed JSON (" + why + ")");
        return false;
    }
    engine::ReadContext ctx(shown);
    ctx.Push(type.name);  // "data/Stages.json: StagesAsset.list[0].level: ..."
    if (!engine::ReadValue(type, json, value, ctx) || ctx.failed()) {
        for (const std::string& e : ctx.errors())
            engine::Log::Error("[JsonAsset] " + e);
        return false;
    }
    return true;
}

}  // namespace json_asset_detail

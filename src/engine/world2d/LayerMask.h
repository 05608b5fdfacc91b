// The 32 object layers: names and bit masks used to filter physics queries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/serialize/Reflect.h"

namespace engine {

// A set of layers, one bit per layer (bit n = layer n). Converts to and from a plain int mask.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    std::int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}    // NOLINT: masks are plain ints in game code
    constexpr operator int() const { return value; }  // NOLINT
    // True when `layer` (0..31) is in the mask; layers outside that range never are.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount &&
               (static_cast<std::uint32_t>(value) >> static_cast<unsigned>(layer) & 1u) != 0;
    }
    // The mask with the single bit of `layer`, 0 for a layer outside 0..31.
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kLayerCount
                   ? static_cast<int>(std::uint32_t{1} << static_cast<unsigned>(layer))
                   : 0;
    }

    // Layer index for a name, -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer, "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are skipped with a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (the project's own layers: 3 and 6..31; the built-in ones can be renamed
    // too). An empty name clears it. Returns false for an index outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Back to the built-in names: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
    // "Water" 4, "UI" 5.
    static void ResetNames();

    static void Fields(FieldList<LayerMask>& f) { f.Add("value", &LayerMask::value); }
};

}  // namespace engine

// Layer names and mask helpers.
#include "engine/world2d/LayerMask.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using LayerNames = std::array<std::string, LayerMask::kLayerCount>;

LayerNames DefaultNames() {
    LayerNames n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

LayerNames& Names() {
    static LayerNames names = DefaultNames();
    return names;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&LayerMask::ResetNames), true);
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("LayerMask.GetMask: no layer named \"" + std::string(n) + "\"");
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warning("LayerMask.SetLayerName: layer " + std::to_string(layer) +
                     " is outside 0..31");
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetNames() {
    Names() = DefaultNames();
}

}  // namespace engine

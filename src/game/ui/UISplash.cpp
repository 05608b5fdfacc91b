// The splash panel.
#include "game/ui/UISplash.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

void UISplash::Fields(engine::FieldList<UISplash>& f) {
    f.Add("sld", &UISplash::sld)
        .Add("anim", &UISplash::anim)
        .Add("listAsset", &UISplash::listAsset);
}

PW_REGISTER_COMPONENT(UISplash);

void UISplash::Start() {
    ShowRandomLook();
}

void UISplash::Update() {
    deltaTime += static_cast<float>(engine::Time::deltaTime());
    if (deltaTime >= interval) {
        deltaTime -= interval;
        ShowRandomLook();
    }
}

void UISplash::Setpercent(float percent) {
    if (engine::Slider* bar = sld.get()) bar->SetValue(percent);
}

void UISplash::ShowRandomLook() {
    engine::SkeletonGraphic* view = anim.get();
    if (!view || listAsset.empty()) return;
    index = engine::Random::Range(0, static_cast<int>(listAsset.size()));
    if (!view->SetSkeletonData(listAsset[static_cast<size_t>(index)])) return;
    try {
        view->PlayAnimation("3", true);
    } catch (const std::exception& e) {
        engine::Log::Warning("[UISplash] " + std::string(e.what()));
    }
}

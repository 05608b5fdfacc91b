// The splash panel.
#include "game/ui/UISplash.h"

#include "engine/core/Application.h"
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
    // A splash the platform painted before the game ran shows the first look: keep it, so the
    // hand-over does not change the picture (the later changes are random as always).
    if (engine::Application::splashSeconds() > 0 && !listAsset.empty())
        ShowLook(0);
    else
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
    if (listAsset.empty()) return;
    ShowLook(engine::Random::Range(0, static_cast<int>(listAsset.size())));
}

void UISplash::ShowLook(int look) {
    engine::SkeletonGraphic* view = anim.get();
    if (!view || look < 0 || look >= static_cast<int>(listAsset.size())) return;
    index = look;
    if (!view->SetSkeletonData(listAsset[static_cast<size_t>(index)])) return;
    try {
        view->PlayAnimation("3", true);
    } catch (const std::exception& e) {
        engine::Log::Warning("[UISplash] " + std::string(e.what()));
    }
}

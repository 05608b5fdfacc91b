// Shared pieces of the UI game tests: a canvas carrying the UI manager, and animated panels.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../../engine/ui/UiTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"

namespace uitest {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::testing::AddRect;

// A world whose canvas (1080x1920 units on the default 540x960 screen) carries the UI manager.
class UiGameWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        canvasObject->AddComponent<engine::Canvas>();
        manager = canvasObject->AddComponent<UIManager>();
    }

    // A full-screen panel with a UIAnimation of the given role and kinds.
    UIAnimation* Panel(const std::string& name, GameObject* parent,
                       UIAnimation::NavigationType role = UIAnimation::NavigationType::None,
                       UIAnimation::Type in = UIAnimation::Type::FadeIn,
                       UIAnimation::Type out = UIAnimation::Type::FadeOut) {
        GameObject* go = GameObject::Create(name, (parent ? parent : canvasObject)->transform());
        AddRect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        UIAnimation* a = go->AddComponent<UIAnimation>();
        a->navigation = role;
        a->animationIn = in;
        a->animationOut = out;
        return a;
    }

    // Records the statuses a panel goes through.
    std::vector<UIAnimation::UIAnimStatus>* Watch(UIAnimation* a) {
        auto& list = watched_.emplace_back();
        a->OnStatusChanged.AddListener([&list](UIAnimation::UIAnimStatus s) { list.push_back(s); });
        return &list;
    }

    engine::World world;
    GameObject* canvasObject = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    UIManager* manager = nullptr;

  private:
    std::list<std::vector<UIAnimation::UIAnimStatus>> watched_;  // stable addresses
};

}  // namespace uitest

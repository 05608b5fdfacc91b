// Shared pieces of the services tests: a world with its own data folder, a data manager on a
// small catalogue, the services the test asks for, and readers of the JSON-lines output.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../levelflow/LevelFlowFixture.h"
#include "game/data/DataManager.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/storage/DataFolder.h"

namespace services_testing {

// Every line of a JSON-lines file of the data folder, parsed; a torn line fails the test.
inline std::vector<nlohmann::json> ReadLines(const std::string& fileName) {
    std::vector<nlohmann::json> out;
    std::ifstream in(engine::DataFolder::Join(fileName));
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        EXPECT_TRUE(j.contains("time")) << line;
        out.push_back(j);
    }
    return out;
}

// The events named `name` in analytics.jsonl (or another events file).
inline std::vector<nlohmann::json> Events(const std::string& name,
                                          const std::string& file = "analytics.jsonl") {
    std::vector<nlohmann::json> out;
    for (const auto& j : ReadLines(file))
        if (j.value("event", "") == name) out.push_back(j);
    return out;
}

class ServicesFixture : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::sdk::DeviceClock::SetForTests(
            engine::sdk::DeviceClock::FromLocal(2026, 3, 2, 12, 0, 0));
    }
    // A data manager whose catalogue holds `levels` stages, the first unlocked; it loads on the
    // next frame.
    DataManager* AddDataManager(int levels = 5) {
        DataManager* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::stagesAsset()->AddLevel(levels);
        DataManager::stagesAsset()->list[0].isUnlocked = true;
        return dm;
    }
    template <class T>
    T* Add(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
    void Frames(int n) { world->Run(n); }
    void Seconds(double s) { world->RunFor(s); }
};

}  // namespace services_testing

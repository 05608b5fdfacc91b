// Small file helpers the level checks share: whole-file reads and the strings of a JSON tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::lint {

// The whole file; false when it cannot be read.
bool ReadText(const std::filesystem::path& p, std::string& out);
// Every string of a JSON tree, wherever it sits (content ids hide in any component field).
void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out);

}  // namespace app::lint

// The text check: every stage's question, hints and win text in every language of the tables.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace app::lint {

// The merged translation tables: key -> language -> text.
struct Tables {
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string>> cells;
    std::vector<std::string> problems;  // tables that cannot be read or parsed
};

Tables ReadTables();

// The keys every level has (a player who asks twice gets a plainer second hint) and any
// further hint it has in the tables, each with a non-empty cell in every language.
void CheckTexts(const std::string& stage, const Tables& tables, std::vector<std::string>& problems);

}  // namespace app::lint

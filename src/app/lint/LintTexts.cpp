// The text check over the translation tables of the content folder.
#include "app/lint/LintTexts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/lint/LintFiles.h"
#include "engine/core/Content.h"
#include "engine/localization/CsvTable.h"

namespace app::lint {

Tables ReadTables() {
    Tables t;
    std::error_code ec;
    const std::filesystem::path folder = engine::Content::Path("Localization");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) t.problems.push_back("texts: no translation table in " + folder.string());
    for (const auto& f : files) {
        std::string text;
        if (!ReadText(f, text)) {
            t.problems.push_back("texts: cannot read " + f.filename().string());
            continue;
        }
        engine::CsvTable csv = engine::ParseCsv(text);
        for (const std::string& p : csv.problems)
            t.problems.push_back("texts: " + f.filename().string() + " " + p);
        if (csv.rows.empty()) continue;
        const std::vector<std::string>& header = csv.rows[0];
        for (size_t c = 1; c < header.size(); ++c)
            if (std::find(t.languages.begin(), t.languages.end(), header[c]) == t.languages.end())
                t.languages.push_back(header[c]);
        for (size_t r = 1; r < csv.rows.size(); ++r) {
            const auto& row = csv.rows[r];
            if (row.empty() || row[0].empty()) continue;
            auto& cells = t.cells[row[0]];
            for (size_t c = 1; c < header.size(); ++c)
                cells[header[c]] = c < row.size() ? row[c] : std::string();
        }
    }
    return t;
}

void CheckTexts(const std::string& stage, const Tables& tables,
                std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) { problems.push_back(stage + ": " + what); };
    std::vector<std::string> keys = {"Text_" + stage, "Hint_" + stage, "Hint_" + stage + "_2",
                                     "Win_" + stage};
    const std::string hintPrefix = "Hint_" + stage + "_";
    for (auto it = tables.cells.lower_bound(hintPrefix);
         it != tables.cells.end() && it->first.starts_with(hintPrefix); ++it)
        if (it->first != keys[2]) keys.push_back(it->first);
    for (const std::string& key : keys) {
        auto row = tables.cells.find(key);
        if (row == tables.cells.end()) {
            problem("text " + key + " is missing from the translation tables");
            continue;
        }
        for (const std::string& lang : tables.languages) {
            auto cell = row->second.find(lang);
            if (cell == row->second.end() || cell->second.empty())
                problem("text " + key + " has no " + lang + " translation");
        }
    }
}

}  // namespace app::lint

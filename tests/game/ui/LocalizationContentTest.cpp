// The shipped translation tables: they read without a problem and give every key a text in
// each of the ten languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/localization/CsvTable.h"
#include "engine/localization/Localization.h"

using engine::Localization;

namespace {

const std::vector<std::string> kLanguages = {"English", "Vietnamese", "Spanish", "French",
                                             "German",  "Portuguese", "Italian", "Russian",
                                             "Turkish", "Indonesian"};

TEST(LocalizationContentTest, EveryKeyHasATextInEveryLanguage) {
    Localization::Reset();
    engine::LogCapture log;
    ASSERT_TRUE(Localization::LoadTables("Localization"));
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
    EXPECT_EQ(Localization::Languages(), kLanguages);

    int keys = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Content::Path("Localization"))) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        engine::CsvTable table = engine::ParseCsv(text.str());
        for (size_t r = 1; r < table.rows.size(); ++r) {
            const std::vector<std::string>& row = table.rows[r];
            ++keys;
            ASSERT_EQ(row.size(), kLanguages.size() + 1)
                << entry.path().filename() << " " << row[0];
            for (size_t c = 1; c < row.size(); ++c)
                EXPECT_FALSE(row[c].empty())
                    << row[0] << " has no " << kLanguages[c - 1] << " text";
        }
    }
    EXPECT_GT(keys, 0);
    // A few that the screens rely on, in the languages with their own casing rules.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Turkish"));
    EXPECT_EQ(Localization::ToUpper(Localization::Translate("Settings")), "AYARLAR");
    ASSERT_TRUE(Localization::SetCurrentLanguage("German"));
    EXPECT_EQ(Localization::Translate("Text_Level_1"), "Welche Frucht ist die größte?");
    Localization::Reset();
}

}  // namespace

// The level lint and the contact sheet on small catalogues built in a temporary content folder:
// one planted fault of each kind, each found by its own line.
#include "app/Lint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "../engine/storage/TempFolder.h"
#include "app/ContactSheet.h"
#include "engine/backend/Backend.h"
#include "engine/core/Content.h"

namespace {

// Builds throwaway content folders and runs the level lint and the contact sheet on them.
// FixtureContent copies the shipped content and points the global content root at the copy;
// AddStage, EditSolution and DropText then shape the stages, and Finish must come last because it
// writes the catalogue and the text table that the tools read. The lint's problem lines are
// compared through LinesOf, while the sheet is checked by its size and its pixels.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// `from` must not be empty, since an empty string is found at every position.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A copy of the shipped content whose catalogue holds only the stages the test adds, each a
// renamed copy of a shipped level with its template, solution and texts.
class FixtureContent {
  public:
    FixtureContent() : root_(folder_ / "content") {
        // The shipped root must be read before SetRoot below redirects lookups to the copy.
        const std::filesystem::path shipped = engine::Content::Root();
        std::filesystem::copy(shipped, root_, std::filesystem::copy_options::recursive);
        engine::Content::SetRoot(root_);
        // The shipped rows stay in memory, so AddStage can copy from them after the file is
        // removed.
        std::istringstream csv(Read(root_ / "Localization/Levels.csv"));
        for (std::string row; std::getline(csv, row);)
            rows_.push_back(row);
        // From here until Finish the folder has no Levels table.
        std::filesystem::remove(root_ / "Localization/Levels.csv");
    }
    // The destructor body runs before the members are destroyed, so the content root stops
    // pointing at the folder before `folder_` goes.
    ~FixtureContent() { engine::Content::SetRoot({}); }
    // The content root is global: a copy's destructor would clear it while the first object still
    // relied on it.
    FixtureContent(const FixtureContent&) = delete;
    FixtureContent& operator=(const FixtureContent&) = delete;

    // Adds `name` as a copy of shipped level `from`; `edit` changes its template text.
    void AddStage(const std::string& name, const std::string& from,
                  const std::function<std::string(std::string)>& edit = {}) {
        std::string level =
            ReplaceAll(Read(root_ / ("levels/" + from + ".json")), "\"" + from, "\"" + name);
        if (edit) level = edit(level);
        Write(root_ / ("levels/" + name + ".json"), level);
        Write(root_ / ("levels/" + name + ".solution.json"),
              ReplaceAll(Read(root_ / ("levels/" + from + ".solution.json")), from, name));
        for (const std::string& row : rows_)
            for (const char* prefix : {"Text_", "Hint_", "Win_"})
                if (row.starts_with(prefix + from + ",") || row.starts_with(prefix + from + "_"))
                    texts_.push_back(prefix + name +
                                     row.substr(std::string(prefix).size() + from.size()));
        stages_.push_back(name);
    }
    void EditSolution(const std::string& name, const std::string& json) {
        Write(root_ / ("levels/" + name + ".solution.json"), json);
    }
    // Removes a text row, or blanks one language's cell (column index, English = 1).
    void DropText(const std::string& key, int blankColumn = 0) {
        for (auto it = texts_.begin(); it != texts_.end(); ++it) {
            if (!it->starts_with(key + ",")) continue;
            if (blankColumn == 0) {
                texts_.erase(it);
                return;
            }
            // The fixture's cells hold no quoted commas in the rows it edits.
            std::vector<std::string> cells;
            std::stringstream s(*it);
            for (std::string c; std::getline(s, c, ',');)
                cells.push_back(c);
            cells[static_cast<size_t>(blankColumn)].clear();
            std::string joined;
            for (size_t i = 0; i < cells.size(); ++i)
                joined += (i ? "," : "") + cells[i];
            *it = joined;
            return;
        }
    }
    // Replaces one language's cell of a text row (column index, English = 1).
    void SetText(const std::string& key, int column, const std::string& text) {
        DropText(key, column);
        for (std::string& row : texts_) {
            if (!row.starts_with(key + ",")) continue;
            size_t at = 0;
            for (int c = 0; c < column; ++c)
                at = row.find(',', at) + 1;
            row.insert(at, text);
        }
    }
    // Writes the catalogue and the texts; a stage named here without AddStage has no files.
    void Finish(const std::vector<std::string>& extraStages = {}) {
        std::string list = "{\"list\": [";
        std::vector<std::string> all = stages_;
        all.insert(all.end(), extraStages.begin(), extraStages.end());
        for (size_t i = 0; i < all.size(); ++i)
            list += std::string(i ? "," : "") + "{\"name\": \"" + all[i] + "\", \"id\": \"" +
                    all[i] + "\", \"index\": " + std::to_string(i) +
                    ", \"level\": " + std::to_string(i + 1) +
                    ", \"unlockType\": \"Star\", \"unlockPrice\": 1, \"isUnlocked\": true}";
        Write(root_ / "data/Stages.json", list + "]}");
        std::string csv = rows_.front() + "\n";
        for (const std::string& t : texts_)
            csv += t + "\n";
        Write(root_ / "Localization/Levels.csv", csv);
    }

  private:
    // Must be declared before `root_`: members are initialised in declaration order, and `root_`
    // is built from this folder.
    engine::testing::TempFolder folder_;
    std::filesystem::path root_;
    // `rows_` holds the shipped table, `texts_` the rows of the added stages and `stages_` their
    // names in catalogue order.
    std::vector<std::string> rows_, texts_, stages_;
};

// The colon and space after the name keep a stage from matching another whose name merely starts
// the same way.
std::vector<std::string> LinesOf(const app::LintReport& r, const std::string& stage) {
    std::vector<std::string> out;
    for (const std::string& p : r.problems)
        if (p.starts_with(stage + ": ")) out.push_back(p);
    return out;
}

TEST(LintTest, FindsEachPlantedFaultOnItsOwnStage) {
    engine::InstallOffscreenServices();
    FixtureContent content;
    content.AddStage("Clean", "Level_1");
    content.AddStage("NoKey", "Level_1");
    content.DropText("Win_NoKey");
    content.DropText("Hint_NoKey", 5);  // German
    content.DropText("Hint_NoKey_2");
    content.AddStage("NoSprite", "Level_1", [](std::string t) {
        return ReplaceAll(t, "sprites/levels/level1/cherry",
                          "sprites/levels/level1/no_such_cherry");
    });
    content.AddStage("NoSkeleton", "Level_1", [](std::string t) {
        return ReplaceAll(t, "skeletons/level1_melon", "skeletons/no_such_melon");
    });
    content.AddStage("Outside", "Level_1", [](std::string t) {
        return ReplaceAll(t, "[-2.05, -0.75]", "[-2.05, -4.9]");  // the cherry falls off the table
    });
    content.AddStage("Unsolved", "Level_1");
    content.EditSolution(
        "Unsolved",
        R"({"level": "Unsolved", "actions": [{"do": "tap", "world": [-2.05, -0.75]}]})");
    content.AddStage("LuckyCherry", "Level_1", [](std::string t) {
        // The first wrong answer wired to the win.
        const size_t at = t.find("WrongOption");
        return t.replace(at, std::string("WrongOption").size(), "RightOption");
    });
    content.AddStage("SunNearby", "Level_7", [](std::string t) {
        return ReplaceAll(t, "\"distance\": 2.05", "\"distance\": 3.6");  // the corner is too near
    });
    content.AddStage("TinyPresent", "Level_20", [](std::string t) {
        return ReplaceAll(t, "\"radius\": 0.55", "\"radius\": 0.3");
    });
    content.AddStage("KiteString", "Level_13", [](std::string t) {
        // The rig that flies the kite stays after the kite is collected.
        return ReplaceAll(t, "\"hideAnim\": [\n        \"KiteString/KiteRig\"\n      ]",
                          "\"hideAnim\": []");
    });
    // The real answer listed as a wrong try, and a wrong try that really is wrong (the cherry).
    content.AddStage("WrongWins", "Level_1");
    content.EditSolution("WrongWins", R"({"level": "WrongWins", "actions": [
        {"do": "tap", "world": [1.2, -0.8]}], "wrong": [[{"do": "tap", "world": [1.2, -0.8]}]]})");
    content.AddStage("WrongLoses", "Level_1");
    content.EditSolution("WrongLoses", R"({"level": "WrongLoses", "actions": [
        {"do": "tap", "world": [1.2, -0.8]}], "wrong": [[{"do": "tap", "world": [-2.05, -1.25]}]]})");
    content.AddStage("Wordy", "Level_1");
    std::string essay;
    for (int i = 0; i < 12; ++i)
        essay += "The striped watermelon is the biggest fruit on the whole table. ";
    content.SetText("Win_Wordy", 2, essay);  // Vietnamese
    content.Finish({"NoTemplate"});

    const app::LintReport report = app::LintCatalogue();
    EXPECT_EQ(report.stages, 14);
    std::string all;
    for (const std::string& p : report.problems)
        all += p + "\n";
    EXPECT_TRUE(LinesOf(report, "Clean").empty()) << all;
    EXPECT_TRUE(LinesOf(report, "WrongLoses").empty()) << all;

    struct Case {
        std::string stage, line;
    };
    const std::vector<Case> cases = {
        {"NoKey", "NoKey: text Win_NoKey is missing from the translation tables"},
        {"NoKey", "NoKey: text Hint_NoKey has no German translation"},
        {"NoKey", "NoKey: text Hint_NoKey_2 is missing from the translation tables"},
        {"NoSprite", "NoSprite: sprite sprites/levels/level1/no_such_cherry does not exist"},
        {"NoSkeleton", "NoSkeleton: skeleton skeletons/no_such_melon does not exist"},
        {"Unsolved", "Unsolved: its recorded solution does not finish it"},
        {"LuckyCherry", "LuckyCherry: a wrong tap on decoy Cherry finishes the level"},
        {"NoTemplate", "NoTemplate: no template (levels/NoTemplate.json)"},
        {"WrongWins",
         "WrongWins: its wrong try 1 wins the level (an obvious answer must not be the right one)"},
        {"SunNearby",
         "SunNearby: the piece dropped in the bottom left corner (-2.18, -3.50) is not far enough "
         "from Snowman (a drop away must count anywhere a player would put it)"},
        {"KiteString",
         "KiteString: won frame still shows KiteRig, which carried the collected Kite"},
        // The victory text never shrinks below its readable floor, so an essay overflows it.
        {"Wordy",
         "Wordy: text Win_Wordy (Vietnamese) does not fit the victory popup even at 36.0 (760.0 "
         "x 820.0 in 760.0 x 245.0) at 1080 x 1920"},
        {"TinyPresent",
         "TinyPresent: magnifier target PartySpot is smaller than 0.40 world units from its "
         "centre; the lens would have to sit on it to the pixel"},
    };
    for (const Case& c : cases) {
        const auto lines = LinesOf(report, c.stage);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << "expected: " << c.line << "\nall:\n"
            << all;
    }
    const auto outside = LinesOf(report, "Outside");
    ASSERT_EQ(outside.size(), 1u) << all;
    EXPECT_TRUE(
        outside[0].starts_with("Outside: art Cherry (sprites/levels/level1/cherry) "
                               "reaches outside the level frame at 1080 x "))
        << outside[0];
    // A stage with one fault reports only that fault.
    for (const char* single : {"NoSprite", "Unsolved", "LuckyCherry", "WrongWins"})
        EXPECT_EQ(LinesOf(report, single).size(), 1u) << all;
}

TEST(LintTest, AnUnreadableCatalogueIsOneProblem) {
    FixtureContent content;
    content.Finish();
    // Overwrites the valid, empty catalogue that Finish has just written in the copy.
    Write(engine::Content::Path("data/Stages.json"), "{not json");
    const app::LintReport report = app::LintCatalogue();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0], "catalogue: data/Stages.json has no stage list");
}

TEST(ContactSheetTest, OneLabelledCellPerStageWithBothFrames) {
    FixtureContent content;
    content.AddStage("Sheet_A", "Level_1");
    content.AddStage("Sheet_B", "Level_2");
    content.Finish();
    app::ContactSheetLayout layout;
    layout.frameWidth = 108;
    layout.frameHeight = 192;
    layout.columns = 2;
    std::vector<std::string> problems;
    const engine::Image sheet = app::DrawContactSheet(layout, problems);
    EXPECT_TRUE(problems.empty());
    // Two cells side by side, each two frames wide, with gaps and a label strip.
    EXPECT_EQ(sheet.width, 12 + 2 * (2 * 108 + 12 + 12));
    // Two stages fill one row of two columns, so the height is 12 + 238 = 250 and the width is 12
    // + 2 * 240 = 492.
    EXPECT_EQ(sheet.height, 12 + (34 + 192 + 12));
    // Each frame shows a picture (many colours), and the won frame differs from the first.
    auto frameColours = [&](int x0, int y0) {
        std::set<std::uint32_t> colours;
        for (int y = y0; y < y0 + 192; ++y)
            for (int x = x0; x < x0 + 108; ++x) {
                const std::uint8_t* p = sheet.at(x, y);
                // Packs red, green and blue into one number, so (1, 2, 3) becomes 66051; a set of
                // these counts distinct colours.
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        return colours;
    };
    for (int cell = 0; cell < 2; ++cell) {
        // The cells start at x = 12 and 252, and the won frames lie 120 pixels further right, at
        // 132 and 372. Both rows of pixels start at y = 46, below the label strip.
        const int x = 12 + cell * (2 * 108 + 12 + 12), y = 12 + 34;
        const auto first = frameColours(x, y), won = frameColours(x + 108 + 12, y);
        EXPECT_GT(first.size(), 20u) << "cell " << cell;
        EXPECT_GT(won.size(), 20u) << "cell " << cell;
        // Compares sets of colours, not pixels: at least one colour must appear in only one of the
        // frames.
        EXPECT_NE(first, won) << "cell " << cell;
    }
}

}  // namespace

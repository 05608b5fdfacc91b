// Preferences: typed values, persistence across reloads and worlds, damaged files, failed saves.
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

using namespace engine;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;

namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::SetOverride(tmp.path());
        Prefs::ResetForTests();
    }
    void TearDown() override {
        Prefs::ResetForTests();
        DataFolder::Reset();
    }
    // Drops what is in memory so the next call reads the file, as a new run would.
    static void Reload() { Prefs::ResetForTests(); }

    TempFolder tmp;
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveSaveAndReloadWithTheirTypes) {
    Prefs::SetInt("isFirstOpen", 0);
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    Prefs::SetFloat("interDelaySecond", 0.1f);
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    Prefs::SetString("CurrentLanguage", "Tiếng Việt \"quoted\"\n");
    Prefs::SetString("empty", "");
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(fs::exists(tmp / "prefs.json"));

    Reload();
    EXPECT_EQ(Prefs::GetInt("isFirstOpen", 1), 0);
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetFloat("interDelaySecond"), 0.1f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Prefs::GetString("CurrentLanguage"), "Tiếng Việt \"quoted\"\n");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_FALSE(Prefs::HasKey("never set"));
    EXPECT_EQ(Prefs::GetInt("never set", 7), 7);
}

TEST_F(PrefsTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    Prefs::SetInt("rate", 1);
    EXPECT_EQ(Prefs::GetFloat("rate", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("rate", "none"), "none");

    Prefs::SetString("rate", "1");  // a later set replaces the type
    EXPECT_EQ(Prefs::GetInt("rate", -1), -1);
    EXPECT_EQ(Prefs::GetString("rate"), "1");
    ASSERT_TRUE(Prefs::Save());
    Reload();
    EXPECT_EQ(Prefs::GetInt("rate", -1), -1);
    EXPECT_EQ(Prefs::GetString("rate"), "1");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreSaved) {
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2);
    Prefs::SetString("c", "3");
    ASSERT_TRUE(Prefs::Save());
    Prefs::DeleteKey("b");
    Prefs::DeleteKey("not there");
    EXPECT_FALSE(Prefs::HasKey("b"));
    ASSERT_TRUE(Prefs::Save());
    Reload();
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_TRUE(Prefs::HasKey("c"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("a"));
    ASSERT_TRUE(Prefs::Save());
    Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, UnsavedChangesAreWrittenWhenTheWorldIsTornDown) {
    {
        World world;
        Prefs::SetInt("Music", 0);
        world.Run(3);
        EXPECT_FALSE(fs::exists(tmp / "prefs.json")) << "nothing written before Save or teardown";
    }
    ASSERT_TRUE(fs::exists(tmp / "prefs.json"));
    EXPECT_EQ(Prefs::GetInt("Music", 1), 0);

    Prefs::SetInt("Music", 1);
    Reload();  // dropped without writing
    EXPECT_EQ(Prefs::GetInt("Music", 1), 0);

    Prefs::SetInt("Music", 1);
    EXPECT_TRUE(Prefs::Flush());
    Reload();
    EXPECT_EQ(Prefs::GetInt("Music", 0), 1);
}

TEST_F(PrefsTest, TheNextWorldReadsFromTheCurrentDataFolder) {
    {
        World world;
        Prefs::SetInt("where", 1);
    }
    TempFolder other;
    DataFolder::SetOverride(other.path());
    World world;
    EXPECT_FALSE(Prefs::HasKey("where"));
    Prefs::SetInt("where", 2);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::exists(other / "prefs.json"));
    DataFolder::SetOverride(tmp.path());
    Reload();
    EXPECT_EQ(Prefs::GetInt("where"), 1);
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        "{ this is not json",
        "",
        R"([1, 2, 3])",
        R"({"format": 2, "int": {"a": 1}})",
        R"({"int": {"a": 1}})",
        R"({"format": 1, "int": {"a": "one"}})",
        R"({"format": 1, "int": {"a": 1.5}})",
        R"({"format": 1, "int": {"a": 3000000000}})",
        R"({"format": 1, "float": {"a": 1e300}})",
        R"({"format": 1, "string": {"a": 5}})",
        R"({"format": 1, "int": {"a": 1}, "string": {"a": "x"}})",
        R"({"format": 1, "extra": {}})",
    };
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents);
        TempFolder dir;
        DataFolder::SetOverride(dir.path());
        Reload();
        WriteText(dir / "prefs.json", contents);
        LogCapture log;

        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / "prefs.json").string()));
        EXPECT_EQ(ReadText(dir / "prefs.json.bad"), contents);
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));

        Prefs::SetInt("b", 2);
        ASSERT_TRUE(Prefs::Save());
        Reload();
        EXPECT_EQ(Prefs::GetInt("b"), 2) << "the new file is good";
        EXPECT_EQ(ReadText(dir / "prefs.json.bad"), contents) << "the damaged copy stays";
    }
}

TEST_F(PrefsTest, AnOlderDamagedCopyIsNeverOverwritten) {
    WriteText(tmp / "prefs.json.bad", "first damage");
    WriteText(tmp / "prefs.json.bad.1", "second damage");
    WriteText(tmp / "prefs.json", "third damage");
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("x", 4), 4);
    EXPECT_EQ(ReadText(tmp / "prefs.json.bad"), "first damage");
    EXPECT_EQ(ReadText(tmp / "prefs.json.bad.1"), "second damage");
    EXPECT_EQ(ReadText(tmp / "prefs.json.bad.2"), "third damage");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.bad.2"));
}

TEST_F(PrefsTest, AFailedSaveIsReportedAndKeepsTheChangesForTheNextTry) {
    Prefs::SetInt("kept", 1);  // loads from (and will write to) the data folder
    fs::remove_all(tmp.path());
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save preferences"));

    fs::create_directories(tmp.path());
    EXPECT_TRUE(Prefs::Flush()) << "still marked as changed";
    Reload();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
}

TEST_F(PrefsTest, WriteChangesWritesEachChangeOnceAndRetriesAFailureOnlyAfterTheNextChange) {
    Prefs::SetString("CurrentLanguage", "Turkish");
    EXPECT_TRUE(Prefs::WriteChanges());
    Reload();  // a run killed after that frame
    EXPECT_EQ(Prefs::GetString("CurrentLanguage"), "Turkish");

    Prefs::SetInt("kept", 1);
    fs::remove_all(tmp.path());
    {
        LogCapture log;
        EXPECT_FALSE(Prefs::WriteChanges());
        EXPECT_TRUE(Prefs::WriteChanges()) << "nothing new: not tried again every frame";
        EXPECT_EQ(log.Count("cannot save preferences"), 1);
    }
    fs::create_directories(tmp.path());
    Prefs::SetInt("second", 2);
    EXPECT_TRUE(Prefs::WriteChanges());
    Reload();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_EQ(Prefs::GetInt("second"), 2);
}

TEST_F(PrefsTest, TheFileIsReadableJsonWithOneSectionPerType) {
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "t");
    ASSERT_TRUE(Prefs::Save());
    auto doc = nlohmann::json::parse(ReadText(tmp / "prefs.json"));
    EXPECT_EQ(doc["format"], 1);
    EXPECT_EQ(doc["int"]["i"], 3);
    EXPECT_EQ(doc["float"]["f"], 0.5);
    EXPECT_EQ(doc["string"]["s"], "t");
}

TEST_F(PrefsTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    WriteText(tmp / "prefs.json", "{ damaged");
    LogCapture log;
    {
        ScopedFileFault noMove(FileOp::MoveAside, EBUSY);
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot move the damaged preferences file"));
        Prefs::SetInt("a", 1);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(ReadText(tmp / "prefs.json"), "{ damaged");
    }
    EXPECT_TRUE(Prefs::Save()) << "moved aside on the next try, then written";
    EXPECT_EQ(ReadText(tmp / "prefs.json.bad"), "{ damaged");
    Reload();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

// Files that are not a preferences file at all, as the superuser meets them too: each is moved
// aside whole (never read into memory, never followed) and a good file follows.
TEST_F(PrefsTest, OversizedLinkedAndUnreadableFilesAreMovedAside) {
    TempFolder outside;
    WriteText(outside / "target.json", R"({"format": 1, "int": {"a": 7}})");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        int readFault = 0;
    };
    const Case cases[] = {
        {"sparse 30 GB file",
         [](const fs::path& p) {
             WriteText(p, "{");
             fs::resize_file(p, 30ull << 30);
         }},
        {"a link to a file elsewhere",
         [&](const fs::path& p) { fs::create_symlink(outside / "target.json", p); }},
        {"a read error",
         [](const fs::path& p) { WriteText(p, R"({"format": 1, "int": {"a": 7}})"); }, EIO},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        DataFolder::SetOverride(dir.path());
        Reload();
        c.make(dir / "prefs.json");
        LogCapture log;
        {
            std::optional<ScopedFileFault> fault;
            if (c.readFault) fault.emplace(FileOp::Read, c.readFault);
            EXPECT_FALSE(Prefs::HasKey("a"));
        }
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.bad"));
        Prefs::SetInt("b", 2);
        ASSERT_TRUE(Prefs::Save());
        Reload();
        EXPECT_EQ(Prefs::GetInt("b"), 2);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.bad"}));
    }
    EXPECT_EQ(ReadText(outside / "target.json"), R"({"format": 1, "int": {"a": 7}})");
}

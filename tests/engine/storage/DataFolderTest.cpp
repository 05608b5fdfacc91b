// Where the data folder is found (override, XDG, HOME, no HOME) and that it gets created.
#include "engine/storage/DataFolder.h"

#include "engine/core/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "engine/core/Log.h"

using namespace engine;
using engine::testing::TempFolder;
using engine::testing::WriteText;

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { DataFolder::Reset(); }
    void TearDown() override { DataFolder::Reset(); }
    TempFolder tmp;
};

}  // namespace

TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
    const std::string home = (tmp / "home").string();
    const std::string xdg = (tmp / "xdg").string();
    struct Case {
        const char* name;
        std::optional<std::string> xdgValue;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", xdg, tmp / "xdg" / "puzzlewink"},
        {"XDG_DATA_HOME unset", std::nullopt, tmp / "home/.local/share/puzzlewink"},
        {"XDG_DATA_HOME empty", std::string(), tmp / "home/.local/share/puzzlewink"},
        {"XDG_DATA_HOME relative (ignored)", std::string("rel/data"),
         tmp / "home/.local/share/puzzlewink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvVar h("HOME", home);
        EnvVar x("XDG_DATA_HOME", c.xdgValue);
        DataFolder::Reset();
        EXPECT_EQ(DataFolder::Path(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created on first use";
        EXPECT_EQ(DataFolder::Join("prefs.json"), c.expected / "prefs.json");
    }
}

TEST_F(DataFolderTest, WithoutHomeUsesAFolderInTheWorkingDirectoryAndWarns) {
    EnvVar h("HOME", std::nullopt);
    EnvVar x("XDG_DATA_HOME", std::nullopt);
    const fs::path oldCwd = fs::current_path();
    fs::current_path(tmp.path());
    LogCapture log;
    fs::path p = DataFolder::Path();
    fs::current_path(oldCwd);

    EXPECT_EQ(p, fs::canonical(tmp.path()) / "puzzlewink-data");
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "HOME is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, p.string()));
}

TEST_F(DataFolderTest, OverrideWinsAndIsMadeAbsolute) {
    EnvVar x("XDG_DATA_HOME", (tmp / "xdg").string());
    DataFolder::SetOverride(tmp / "custom");
    EXPECT_EQ(DataFolder::Path(), tmp / "custom");
    EXPECT_TRUE(fs::is_directory(tmp / "custom"));
    EXPECT_FALSE(fs::exists(tmp / "xdg"));

    const fs::path oldCwd = fs::current_path();
    fs::current_path(tmp.path());
    DataFolder::SetOverride("rel");
    fs::current_path(oldCwd);
    EXPECT_EQ(DataFolder::Path(), fs::canonical(tmp.path()) / "rel") << "fixed at SetOverride";

    DataFolder::SetOverride({});
    EXPECT_EQ(DataFolder::Path(), tmp / "xdg" / "puzzlewink") << "empty override: default again";
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedIsAClearErrorLoggedOnce) {
    WriteText(tmp / "file", "not a folder");
    DataFolder::SetOverride(tmp / "file" / "data");
    LogCapture log;
    FileResult r = DataFolder::Ensure();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find((tmp / "file" / "data").string()), std::string::npos) << r.error;
    EXPECT_EQ(DataFolder::Path(), tmp / "file" / "data") << "path still given for later errors";
    EXPECT_EQ(log.Count("cannot create the data folder"), 1);

    DataFolder::SetOverride(tmp / "file");
    EXPECT_FALSE(DataFolder::Ensure().ok()) << "an existing file is not a folder";
}

// A save killed half-way leaves ".GameData.gd.tmp-<pid>-..." behind; the next run's first use
// of the folder removes it (and only it).
TEST_F(DataFolderTest, FirstUseRemovesTemporariesOfInterruptedWrites) {
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    ::waitpid(gone, &status, 0);
    const std::string orphan = ".GameData.gd.tmp-" + std::to_string(gone) + "-0-5a5a";
    WriteText(tmp / orphan, "half a save");
    WriteText(tmp / "GameData.gd", "the save");
    DataFolder::SetOverride(tmp.path());
    LogCapture log;
    EXPECT_EQ(DataFolder::Path(), tmp.path());
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"GameData.gd"});
    EXPECT_TRUE(log.Contains(LogLevel::Info, orphan));
}

// Only one holder of a folder's lock at a time; giving it back lets the next one in.
TEST_F(DataFolderTest, TheLockKeepsASecondHolderOut) {
    engine::DataFolder::SetOverride(tmp.path());
    ASSERT_TRUE(engine::DataFolder::Lock().ok());
    engine::FileLockResult other = engine::LockFile(tmp / engine::DataFolder::kLockFileName);
    EXPECT_LT(other.handle, 0);
    EXPECT_TRUE(other.heldElsewhere) << other.error;
    engine::DataFolder::Unlock();
    other = engine::LockFile(tmp / engine::DataFolder::kLockFileName);
    EXPECT_GE(other.handle, 0) << other.error;
    bool heldElsewhere = false;
    EXPECT_FALSE(engine::DataFolder::Lock(&heldElsewhere).ok());
    EXPECT_TRUE(heldElsewhere);
    engine::UnlockFile(other.handle);
}

// Whole-file reads, atomic replacement (and what a failed write leaves behind), copy and remove.
#include "engine/storage/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <functional>

#include "TempFolder.h"

using namespace engine;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;

namespace fs = std::filesystem;

TEST(FilesTest, WriteThenReadRoundTripsBytesAndReplacesOldContents) {
    TempFolder dir;
    const fs::path file = dir / "save.bin";
    const Bytes first = {0x00, 0xFF, 0x0A, 0x00, 0x7F};
    ASSERT_TRUE(WriteFileAtomic(file, first)) << "first write";
    auto read = ReadFileBytes(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, first);

    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("replaced")));
    auto text = ReadFileText(file);
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.value, "replaced");

    ASSERT_TRUE(WriteFileAtomic(file, std::string_view()));
    EXPECT_EQ(ReadFileText(file).value, "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.bin"}) << "no temporary files left";
}

TEST(FilesTest, ReadingAMissingFileOrAFolderIsAnErrorNamingIt) {
    TempFolder dir;
    auto missing = ReadFileText(dir / "absent.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.notFound());
    EXPECT_NE(missing.error.find("absent.txt"), std::string::npos) << missing.error;

    auto folder = ReadFileBytes(dir.path());
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.notFound());
    EXPECT_TRUE(folder.value.empty());
}

// Each case makes the write fail at a different step; the old file (if any) must survive and
// no temporary file may be left in the folder.
TEST(FilesTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        // Prepares the folder and returns the target to write.
        std::function<fs::path(const TempFolder&)> setUp;
    };
    const Case cases[] = {
        {"parent is a file",
         [](const TempFolder& d) {
             WriteText(d / "notafolder", "keep");
             return d / "notafolder" / "prefs.json";
         }},
        {"parent does not exist", [](const TempFolder& d) { return d / "missing" / "prefs.json"; }},
        {"target is a folder",
         [](const TempFolder& d) {
             fs::create_directories(d / "prefs.json" / "inside");
             return d / "prefs.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteText(dir / "other.txt", "old");
        const fs::path target = c.setUp(dir);
        const auto before = dir.Entries();
        FileResult r = WriteFileAtomic(target, std::string_view("new contents"));
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(target.filename().string()), std::string::npos) << r.error;
        EXPECT_EQ(dir.Entries(), before);
        EXPECT_EQ(ReadText(dir / "other.txt"), "old");
    }
}

TEST(FilesTest, WriteCutShortByAFileSizeLimitKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir / "GameData.gd";
    WriteText(file, "previous save");

    // A size limit makes write() fail part-way, like a full disk.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    FileResult r = WriteFileAtomic(file, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("write"), std::string::npos) << r.error;
    EXPECT_EQ(ReadText(file), "previous save");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"GameData.gd"});
}

// No temporary file can be created beside the target (its name would be longer than a file
// name may be, which stops the superuser as well as anyone): the old file stays.
TEST(FilesTest, WriteThatCannotCreateItsTemporaryFileKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir / std::string(250, 'p');
    WriteText(file, "old");
    FileResult r = WriteFileAtomic(file, std::string_view("new"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.code, std::errc::filename_too_long);
    EXPECT_NE(r.error.find("no temporary file"), std::string::npos) << r.error;
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{file.filename().string()});
}

TEST(FilesTest, ReadsRefuseFilesOverTheLimitBeforeReadingThem) {
    TempFolder dir;
    const fs::path file = dir / "huge.gd";
    WriteText(file, "x");
    fs::resize_file(file, kMaxReadBytes + 1);  // sparse: no disk space, no memory needed
    auto huge = ReadFileBytes(file);
    EXPECT_FALSE(huge.ok());
    EXPECT_TRUE(huge.tooLarge()) << huge.error;
    EXPECT_NE(huge.error.find("huge.gd"), std::string::npos) << huge.error;
    EXPECT_TRUE(huge.value.empty());

    WriteText(file, "0123456789");
    EXPECT_TRUE(ReadFileText(file, {.maxBytes = 10}).ok()) << "the limit itself is allowed";
    EXPECT_TRUE(ReadFileText(file, {.maxBytes = 9}).tooLarge());
}

TEST(FilesTest, ALinkIsFollowedOnlyWhenAllowed) {
    TempFolder dir;
    WriteText(dir / "target.txt", "outside");
    fs::create_symlink(dir / "target.txt", dir / "link.txt");
    EXPECT_EQ(ReadFileText(dir / "link.txt").value, "outside");
    auto refused = ReadFileText(dir / "link.txt", {.followLinks = false});
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.notFound());
    EXPECT_TRUE(refused.value.empty());
}

TEST(FilesTest, AnInjectedReadErrorFailsTheReadUntilTheFaultEnds) {
    TempFolder dir;
    WriteText(dir / "save.gd", "contents");
    {
        ScopedFileFault fault(FileOp::Read, EIO);
        auto r = ReadFileBytes(dir / "save.gd");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.code, std::errc::io_error);
        EXPECT_TRUE(r.value.empty());
    }
    EXPECT_EQ(ReadFileText(dir / "save.gd").value, "contents");
}

TEST(FilesTest, MoveAsideTakesTheFirstFreeNumberedName) {
    TempFolder dir;
    WriteText(dir / "GameData.gd.bad", "first");
    WriteText(dir / "GameData.gd.bad.2", "third");
    const std::string expected[] = {"GameData.gd.bad.1", "GameData.gd.bad.3"};
    for (const std::string& name : expected) {
        WriteText(dir / "GameData.gd", "damaged " + name);
        auto moved = MoveAside(dir / "GameData.gd");
        ASSERT_TRUE(moved.ok()) << moved.error;
        EXPECT_EQ(moved.value, dir / name);
        EXPECT_EQ(ReadText(dir / name), "damaged " + name);
        EXPECT_FALSE(fs::exists(dir / "GameData.gd"));
    }
    EXPECT_EQ(ReadText(dir / "GameData.gd.bad"), "first");
    EXPECT_EQ(ReadText(dir / "GameData.gd.bad.2"), "third");

    EXPECT_TRUE(MoveAside(dir / "absent.gd").notFound());
    WriteText(dir / "GameData.gd", "stays");
    ScopedFileFault fault(FileOp::MoveAside, EBUSY);
    EXPECT_FALSE(MoveAside(dir / "GameData.gd").ok());
    EXPECT_EQ(ReadText(dir / "GameData.gd"), "stays");
}

// A process killed in the middle of a write leaves its temporary file; only those of writers
// that are gone are removed, and nothing that merely looks similar.
TEST(FilesTest, RemoveStaleTemporariesRemovesOnlyOrphansOfOurOwnPattern) {
    TempFolder dir;
    // A child that exits at once gives a pid that is certainly not running any more.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    ::waitpid(gone, &status, 0);
    const std::string orphan = ".GameData.gd.tmp-" + std::to_string(gone) + "-3-1f2e";
    const std::string ours = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-0-abc";
    const std::string look_alikes[] = {"GameData.gd", ".GameData.gd.tmp-notapid-1-2",
                                       "notes.tmp-" + std::to_string(gone) + "-1-2",
                                       ".x.tmp-" + std::to_string(gone) + "-1-zz"};
    WriteText(dir / orphan, "half a save");
    WriteText(dir / ours, "being written");
    for (const std::string& n : look_alikes)
        WriteText(dir / n, "keep");

    auto removed = RemoveStaleTemporaries(dir.path());
    EXPECT_EQ(removed, std::vector<fs::path>{dir / orphan});
    EXPECT_FALSE(fs::exists(dir / orphan));
    EXPECT_TRUE(fs::exists(dir / ours)) << "a write of this process may still be running";
    for (const std::string& n : look_alikes)
        EXPECT_TRUE(fs::exists(dir / n)) << n;
}

TEST(FilesTest, CopyFileCopiesAndAFailedCopyLeavesTheDestination) {
    TempFolder dir;
    WriteText(dir / "a.txt", std::string("line\0with nul", 13));
    ASSERT_TRUE(CopyFile(dir / "a.txt", dir / "b.txt"));
    EXPECT_EQ(ReadText(dir / "b.txt"), std::string("line\0with nul", 13));

    FileResult r = CopyFile(dir / "missing.txt", dir / "b.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.notFound());
    EXPECT_NE(r.error.find("missing.txt"), std::string::npos) << r.error;
    EXPECT_EQ(ReadText(dir / "b.txt"), std::string("line\0with nul", 13));
}

TEST(FilesTest, RemoveFileRemovesFilesAcceptsAbsentOnesAndRefusesFolders) {
    TempFolder dir;
    WriteText(dir / "GameData.gd", "x");
    EXPECT_TRUE(RemoveFile(dir / "GameData.gd"));
    EXPECT_FALSE(fs::exists(dir / "GameData.gd"));
    EXPECT_TRUE(RemoveFile(dir / "GameData.gd")) << "already absent";

    fs::create_directories(dir / "sub");
    FileResult r = RemoveFile(dir / "sub");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}

// A named pipe in a file's place would block an open for reading until a writer comes; the read
// refuses it at once instead, saying what it is.
TEST(FilesTest, ANamedPipeIsRefusedWithoutWaiting) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    auto read = ReadFileText(dir / "pipe");
    EXPECT_FALSE(read.ok());
    EXPECT_FALSE(read.notFound());
    EXPECT_NE(read.error.find("a named pipe"), std::string::npos) << read.error;
    AppendFile append;
    FileResult opened = append.Open(dir / "pipe", 1024);
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.error.find("a named pipe"), std::string::npos) << opened.error;
}

// The file is renamed to ".1" when a write would take it past the limit, in the middle of a run
// and for a file already too large when it is opened; the older copy is replaced, never a link
// target written through.
TEST(FilesTest, AppendFileRotatesAtItsLimitKeepingOneOlderCopy) {
    TempFolder dir;
    const fs::path file = dir / "events.log";
    AppendFile log;
    ASSERT_TRUE(log.Open(file, 100).ok());
    const std::string line(30, 'x');
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(log.Append(line + "\n").ok());
    EXPECT_FALSE(fs::exists(dir / "events.log.1"));
    ASSERT_TRUE(log.Append("fourth\n").ok());  // 93 + 7 stays within the limit
    ASSERT_TRUE(log.Append("fifth\n").ok());   // would pass it: rotated first
    EXPECT_EQ(ReadText(dir / "events.log"), "fifth\n");
    EXPECT_EQ(fs::file_size(dir / "events.log.1"), 100u);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(log.Append(line + "\n").ok());
    EXPECT_EQ(ReadText(dir / "events.log"), line + "\n");  // the second rotation replaced ".1"
    EXPECT_EQ(fs::file_size(dir / "events.log.1"), 6u + 3 * 31);
    log.Close();

    // A file far past the limit from earlier runs is rotated before the first new line.
    fs::resize_file(file, 5'000'000);
    ASSERT_TRUE(AppendToFile(file, "new\n", 100).ok());
    EXPECT_EQ(ReadText(file), "new\n");
    EXPECT_EQ(fs::file_size(dir / "events.log.1"), 5'000'000u);

    WriteText(dir / "elsewhere", "keep");
    fs::remove(file);
    fs::create_symlink(dir / "elsewhere", file);
    FileResult refused = AppendToFile(file, "x\n", 100);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("symbolic link"), std::string::npos) << refused.error;
    EXPECT_EQ(ReadText(dir / "elsewhere"), "keep");
}

// Template requests: completion in a later frame, sharing, release and the exception hook.
#include <gtest/gtest.h>

#include <fstream>

#include "../storage/TempFolder.h"
#include "engine/assets/ContentPacks.h"
#include "engine/assets/Templates.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class TemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = tmp.path();
        std::filesystem::create_directories(root / "levels");
        Write("levels/Level_1.json", R"({"name": "Level_1", "children": [{"name": "Question"}]})");
        Write("levels/Broken.json",
              R"({"name": "Broken", "components": [{"type": "NoSuchType"}]})");
        saved = Content::Root();
        Content::SetRoot(root);
    }
    void TearDown() override { Content::SetRoot(saved); }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }

    engine::testing::TempFolder tmp;
    std::filesystem::path root, saved;
    World world;
};

TEST_F(TemplatesTest, CompletesInALaterFrameWithTheTemplateRoot) {
    int calls = 0;
    TemplateRequest req = Templates::LoadAsync("Level_1");
    req->Completed([&](TemplateHandle& h) {
        ++calls;
        EXPECT_TRUE(h.succeeded());
    });
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(calls, 0);
    world.Step();
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(calls, 1);
    ASSERT_NE(req->result(), nullptr);
    EXPECT_EQ(req->result()->name(), "Level_1");
    EXPECT_FALSE(req->result()->activeInHierarchy());  // a template never runs
    EXPECT_EQ(world.roots().size(), 0u);
    // A callback added after completion runs at once.
    req->Completed([&](TemplateHandle&) { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TemplatesTest, SharedBetweenRequestsAndFreedWithTheLastRelease) {
    TemplateRequest a = Templates::LoadAsync("Level_1");
    TemplateRequest b = Templates::LoadAsync("Level_1");
    world.Step();
    EXPECT_EQ(a->result(), b->result());
    Ref<GameObject> tpl = a->result();
    Templates::Release(a);
    EXPECT_EQ(a->result(), nullptr);
    EXPECT_TRUE(tpl);
    Templates::Release(b);
    Templates::Release(b);  // twice is harmless
    EXPECT_FALSE(tpl);
    EXPECT_EQ(Templates::loadedCount(), 0u);
}

TEST_F(TemplatesTest, ReleasedBeforeCompletionNeverLoads) {
    int calls = 0;
    TemplateRequest req = Templates::LoadAsync("Level_1");
    req->Completed([&](TemplateHandle&) { ++calls; });
    Templates::Release(req);
    world.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Templates::loadedCount(), 0u);
}

TEST_F(TemplatesTest, UnknownAddressReachesTheHookAsAnInvalidKey) {
    std::vector<std::string> kinds;
    Templates::SetExceptionHandler([&](const TemplateRequest& r, const std::exception& e) {
        kinds.push_back(dynamic_cast<const InvalidKeyError*>(&e)
                            ? "invalid-key:" + r->address()
                            : std::string("other:") + e.what());
    });
    TemplateRequest missing = Templates::LoadAsync("Level_99");
    TemplateRequest sneaky = Templates::LoadAsync("../levels/Level_1");
    TemplateRequest broken = Templates::LoadAsync("Broken");
    world.Step();
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], "invalid-key:Level_99");
    EXPECT_EQ(kinds[1], "invalid-key:../levels/Level_1");
    EXPECT_NE(kinds[2].find("other:"), std::string::npos);
    EXPECT_NE(kinds[2].find("NoSuchType"), std::string::npos);
    EXPECT_EQ(missing->status(), AsyncStatus::Failed);
    EXPECT_EQ(missing->result(), nullptr);
}

TEST_F(TemplatesTest, DefaultHandlerLogsTheFailure) {
    LogCapture log;
    Templates::LoadAsync("Nowhere");
    world.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

// A platform whose content comes in packs: fetches are held until the test answers them.
class TemplatesWithPacksTest : public TemplatesTest {
  protected:
    void SetUp() override {
        TemplatesTest::SetUp();
        ContentPacks::SetFetcher([this](const std::string& name, ContentPacks::Done done) {
            fetched.push_back(name);
            answers.push_back(std::move(done));
        });
    }
    void TearDown() override {
        ContentPacks::SetFetcher(nullptr);
        TemplatesTest::TearDown();
    }
    std::vector<std::string> fetched;
    std::vector<ContentPacks::Done> answers;
};

TEST_F(TemplatesWithPacksTest, ARequestWaitsForItsPackWhichIsFetchedOnce) {
    TemplateRequest a = Templates::LoadAsync("Level_1");
    TemplateRequest b = Templates::LoadAsync("Level_1");
    for (int i = 0; i < 3; ++i)
        world.Step();
    EXPECT_FALSE(a->isDone());
    ASSERT_EQ(fetched, std::vector<std::string>{"Level_1"});
    answers[0](true, "");
    EXPECT_FALSE(a->isDone());  // completes in the next frame, not inside the answer
    world.Step();
    ASSERT_TRUE(a->succeeded());
    EXPECT_EQ(a->result(), b->result());
    // Installed: a later request neither fetches nor waits.
    TemplateRequest c = Templates::LoadAsync("Level_1");
    world.Step();
    EXPECT_TRUE(c->succeeded());
    EXPECT_EQ(fetched.size(), 1u);
}

TEST_F(TemplatesWithPacksTest, AFailedPackIsLoggedTheTemplateLoadsAndAskingAgainRefetches) {
    LogCapture log;
    TemplateRequest a = Templates::LoadAsync("Level_1");
    world.Step();
    answers[0](false, "offline");
    world.Step();
    EXPECT_TRUE(a->succeeded());  // the level plays; its missing pictures show as placeholders
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Level_1\" could not be fetched (offline)"));
    TemplateRequest b = Templates::LoadAsync("Level_1");
    EXPECT_EQ(fetched.size(), 2u);
    world.Step();
    EXPECT_FALSE(b->isDone());
}

TEST_F(TemplatesWithPacksTest, AReleasedWaitingRequestIsDroppedAndUnsafeNamesFetchNothing) {
    int calls = 0;
    TemplateRequest a = Templates::LoadAsync("Level_1");
    a->Completed([&](TemplateHandle&) { ++calls; });
    Templates::Release(a);
    answers[0](true, "");
    world.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Templates::loadedCount(), 0u);
    Templates::LoadAsync("../levels/Level_1");
    Templates::LoadAsync("");
    EXPECT_EQ(fetched.size(), 1u);
}

}  // namespace

// A template that is a link leading out of the content folder is not read (it could name any
// file of the machine); a link between the content's own files still works.
TEST_F(TemplatesTest, LinksLeadingOutsideTheContentFolderAreRefused) {
    engine::testing::TempFolder outside;
    std::ofstream(outside / "Level_7.json") << R"({"name": "Outside"})";
    std::filesystem::create_symlink(outside / "Level_7.json", root / "levels" / "Level_7.json");
    std::filesystem::create_symlink(root / "levels" / "Level_1.json",
                                    root / "levels" / "Level_8.json");
    engine::LogCapture log;
    TemplateRequest escaping = Templates::LoadAsync("Level_7");
    TemplateRequest inside = Templates::LoadAsync("Level_8");
    world.Step();
    EXPECT_EQ(escaping->status(), AsyncStatus::Failed);
    EXPECT_EQ(escaping->result(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "leads outside the content folder"));
    ASSERT_EQ(inside->status(), AsyncStatus::Succeeded);
    EXPECT_EQ(inside->result()->name(), "Level_1");
}

// A level nested far deeper than any real one is rejected, not a stack overflow.
TEST_F(TemplatesTest, ADeeplyNestedTemplateIsRejected) {
    std::string deep = R"({"name": "Deep", "children": [)";
    for (int i = 0; i < 50000; ++i)
        deep += R"({"name": "n", "children": [)";
    deep += std::string(50000, ']') + "]}";
    Write("levels/Deep.json", deep);
    engine::LogCapture log;
    TemplateRequest req = Templates::LoadAsync("Deep");
    world.Step();
    EXPECT_EQ(req->status(), AsyncStatus::Failed);
    EXPECT_TRUE(log.Contains("nested deeper than"));
}

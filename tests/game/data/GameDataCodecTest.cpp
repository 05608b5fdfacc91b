// Save-file codec: round trips, member matching by name, .NET layout and size, damaged streams.
#include "game/data/GameDataCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DotNetGameData.h"
#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

namespace nrbf = engine::nrbf;

namespace {

constexpr const char* kLib = GameDataCodec::kLibraryName;

StageData Stage(int i) {
    StageData s;
    s.level = i + 1;
    s.percentPass = 0.25f * static_cast<float>(i % 5);
    s.failCount = i % 3 - 1;
    s.winCount = i * 2;
    s.name = "Level_" + std::to_string(i + 1);
    s.id = s.name;
    s.idThumb = i % 2 ? "thumb_" + std::to_string(i) : "";
    s.index = i;
    s.description = i == 1 ? "Đố vui \"quoted\"\n" : "";
    s.unlockType = i % 2 ? UnlockType::Ads : UnlockType::Star;
    s.unlockPrice = i * 3 - 1;
    s.isUnlocked = i < 3;
    s.isSelected = i == 2;
    s.count = i;
    s.countHit = i + 100;
    s.unlockPay = -i;
    return s;
}

GameData FullGraph() {
    GameData g;
    g.user->SetIsRemovedAds(true);
    g.user->SetBrainPoint(1234);
    g.user->SetCurrentIndexReward(6);
    g.user->SetDayReceiveDailyReward("12/31/2024");
    g.user->SetDayOpenApp("01/01/2025");
    g.user->SetIsReceivedDailyReward(true);
    g.user->SetIsLockCheckIndex(true);
    for (int i = 0; i < 7; ++i)
        g.stages.push_back(Stage(i));
    g.typeMap = 42;
    g.isSetupRemoteConfig = true;
    return g;
}

void ExpectSameStage(const StageData& a, const StageData& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.percentPass, b.percentPass);
    EXPECT_EQ(a.failCount, b.failCount);
    EXPECT_EQ(a.winCount, b.winCount);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.idThumb, b.idThumb);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.unlockType, b.unlockType);
    EXPECT_EQ(a.unlockPrice, b.unlockPrice);
    EXPECT_EQ(a.isUnlocked, b.isUnlocked);
    EXPECT_EQ(a.isSelected, b.isSelected);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.countHit, b.countHit);
    EXPECT_EQ(a.unlockPay, b.unlockPay);
}

void ExpectSameUser(const UserData& a, const UserData& b) {
    EXPECT_EQ(a.isRemovedAds(), b.isRemovedAds());
    EXPECT_EQ(a.brainPoint(), b.brainPoint());
    EXPECT_EQ(a.currentIndexReward(), b.currentIndexReward());
    EXPECT_EQ(a.dayReceiveDailyReward(), b.dayReceiveDailyReward());
    EXPECT_EQ(a.dayOpenApp(), b.dayOpenApp());
    EXPECT_EQ(a.isReceivedDailyReward(), b.isReceivedDailyReward());
    EXPECT_EQ(a.isLockCheckIndex(), b.isLockCheckIndex());
}

nrbf::Value Enum(int v) {
    return nrbf::MakeEnum("UnlockType", kLib, v);
}

// A stage record written by another program: members in its own order and naming.
nrbf::Value ForeignStage(int level, bool unlocked, bool selected) {
    return nrbf::ClassBuilder("Game.Data.StageData", kLib)  // namespace-qualified
        .Bool("isSelected", selected)
        .Bool("isUnlocked", unlocked)
        .String("SaveData+name", "Level_" + std::to_string(level))  // base-prefixed
        .Int32("level", level)
        .Member("unlockType", Enum(3))
        .String("comment", "not ours")  // extra member
        .Build();
}

}  // namespace

TEST(GameDataCodecTest, FullGraphRoundTrips) {
    GameData g = FullGraph();
    std::unique_ptr<GameData> back = GameDataCodec::Decode(GameDataCodec::Encode(g));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->user, nullptr);
    ExpectSameUser(*back->user, *g.user);
    ASSERT_EQ(back->stages.size(), g.stages.size());
    for (size_t i = 0; i < g.stages.size(); ++i)
        ExpectSameStage(back->stages[i], g.stages[i]);
    EXPECT_EQ(back->typeMap, 42);
    EXPECT_TRUE(back->isSetupRemoteConfig);
}

TEST(GameDataCodecTest, EmptyAndNullPartsRoundTrip) {
    GameData g;  // fresh user, no stages
    std::unique_ptr<GameData> back = GameDataCodec::Decode(GameDataCodec::Encode(g));
    ASSERT_NE(back->user, nullptr);
    ExpectSameUser(*back->user, UserData{});
    EXPECT_TRUE(back->stages.empty());
    EXPECT_EQ(back->typeMap, -1);

    g.user = nullptr;
    back = GameDataCodec::Decode(GameDataCodec::Encode(g));
    EXPECT_EQ(back->user, nullptr);
}

TEST(GameDataCodecTest, StreamHasTheDotNetLayout) {
    const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(FullGraph());
    // Header (RootId 1, HeaderId -1, version 1.0), then our library as id 2.
    const std::vector<std::uint8_t> header = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,
                                              0,    0, 0, 0, 0, 0,    0x0C, 2,    0,    0, 0};
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(bytes.back(), 0x0B);  // MessageEnd

    nrbf::Document doc = nrbf::Read(bytes);
    const nrbf::ClassObject* root = doc.root.AsObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "GameData");
    EXPECT_EQ(root->library(), kLib);
    const std::vector<std::string> gameMembers = {"user", "stages", "typeMap",
                                                  "isSetupRemoteConfig"};
    ASSERT_EQ(root->memberCount(), gameMembers.size());
    for (size_t i = 0; i < gameMembers.size(); ++i)
        EXPECT_EQ(root->memberName(i), gameMembers[i]);
    EXPECT_EQ(root->memberType(1).className,
              "System.Collections.Generic.List`1[[StageData, " + std::string(kLib) + "]]");

    const nrbf::ClassObject* user = root->GetObject("user");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->memberName(0), "_isRemovedAds");
    EXPECT_EQ(user->memberName(6), "_isLockCheckIndex");

    auto stages = nrbf::ListItems(root->Get("stages"));
    ASSERT_TRUE(stages.has_value());
    ASSERT_EQ(stages->size(), 7u);
    const nrbf::ClassObject* stage = (*stages)[0].AsObject();
    const std::vector<std::string> stageMembers = {
        "level",      "percentPass", "failCount",   "winCount",   "name",        "id",
        "idThumb",    "index",       "description", "unlockType", "unlockPrice", "isUnlocked",
        "isSelected", "count",       "countHit",    "unlockPay"};
    ASSERT_EQ(stage->memberCount(), stageMembers.size());
    for (size_t i = 0; i < stageMembers.size(); ++i)
        EXPECT_EQ(stage->memberName(i), stageMembers[i]);
    EXPECT_EQ(stage->memberType(9).className, "UnlockType");
    const nrbf::ClassObject* unlock = stage->GetObject("unlockType");
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->valueType);
    EXPECT_EQ(unlock->GetInt32("value__"), 4);
}

// The graph of `data` as the codec lays it out, for the general writer: one string instance per
// member, a list with capacity = count and version 0, no player record when there is none.
nrbf::Value GeneralGraph(const GameData& data) {
    const nrbf::TypeInfo stageType = nrbf::TypeInfo::Class("StageData", kLib);
    std::map<int, nrbf::Value> enums;
    std::vector<nrbf::Value> items;
    for (const StageData& s : data.stages) {
        const int unlock = static_cast<int>(s.unlockType);
        if (!enums.count(unlock)) enums[unlock] = Enum(unlock);
        items.push_back(savetest::StageRecord(s, enums[unlock]));
    }
    nrbf::Value user;
    if (const UserData* u = data.user.get()) user = savetest::UserRecord(*u);
    nrbf::ListOptions list;
    list.capacity = static_cast<std::int32_t>(items.size());
    list.version = 0;
    return nrbf::ClassBuilder("GameData", kLib)
        .Member("user", nrbf::TypeInfo::Class("UserData", kLib), user)
        .Member("stages", nrbf::TypeInfo::SystemClass(nrbf::ListTypeName(stageType)),
                nrbf::MakeList(stageType, std::move(items), list))
        .Int32("typeMap", data.typeMap)
        .Bool("isSetupRemoteConfig", data.isSetupRemoteConfig)
        .Build();
}

// The codec's bytes are those of the graph .NET's writer would be given for the same data, ids and
// shared strings included.
TEST(GameDataCodecTest, EncodeWritesTheGeneralWritersBytes) {
    struct Case {
        const char* what;
        GameData data;
    };
    std::vector<Case> cases;
    cases.push_back({"full graph", FullGraph()});
    cases.push_back({"no stages", GameData()});
    {
        GameData g = FullGraph();
        g.user = nullptr;
        cases.push_back({"no player record", std::move(g)});
    }
    {
        // Equal dates one after the other, texts met again much later, every field empty.
        GameData g = FullGraph();
        g.user->SetDayReceiveDailyReward("same");
        g.user->SetDayOpenApp("same");
        g.stages[3].idThumb = "same";
        g.stages[4].description = "Level_1";
        g.stages[5] = StageData();
        cases.push_back({"repeated texts", std::move(g)});
    }
    {
        GameData g;
        for (int i = 0; i < 300; ++i)
            g.stages.push_back(Stage(i % 40));
        cases.push_back({"300 stages, 40 distinct", std::move(g)});
    }
    for (const Case& c : cases) {
        nrbf::WriteOptions options;
        options.shareEqualStrings = true;
        const std::vector<std::uint8_t> expected = nrbf::Write(GeneralGraph(c.data), options);
        const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(c.data);
        const auto mismatch =
            std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
        EXPECT_TRUE(bytes == expected)
            << c.what << ": first difference at byte " << (mismatch.first - bytes.begin()) << " of "
            << bytes.size() << " (expected " << expected.size() << ")";
    }
}

TEST(GameDataCodecTest, FileIsNoLargerThanADotNetWritersFile) {
    // What .NET writes for the same graph.
    GameData g;
    for (int i = 0; i < 100; ++i)
        g.stages.push_back(Stage(i));
    const nrbf::Value root = savetest::DotNetGraph(g);
    const size_t dotNet = nrbf::Write(root).size();
    const size_t ours = GameDataCodec::Encode(g).size();
    EXPECT_LE(ours, dotNet);
    // And the .NET-shaped stream reads as the same data.
    std::unique_ptr<GameData> back = GameDataCodec::Decode(nrbf::Write(root));
    ASSERT_EQ(back->stages.size(), 100u);
    ExpectSameStage(back->stages[57], g.stages[57]);
}

TEST(GameDataCodecTest, MembersAreMatchedByName) {
    nrbf::Value user = nrbf::ClassBuilder("UserData", kLib)
                           .String("_dayOpenApp", "03/04/2025")  // reordered
                           .Int32("_brainPoint", 9)
                           .Bool("_futureFlag", true)  // extra: ignored
                           .Build();                   // the rest missing: defaults
    nrbf::Value stages = nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLib),
                                        {ForeignStage(5, true, true), nrbf::Value()});
    nrbf::Value root = nrbf::ClassBuilder("GameData", kLib)
                           .Int32("typeMap", 3)
                           .Member("stages", stages)
                           .Member("user", user)
                           .Build();  // isSetupRemoteConfig missing
    std::unique_ptr<GameData> g = GameDataCodec::Decode(nrbf::Write(root));
    ASSERT_NE(g->user, nullptr);
    EXPECT_EQ(g->user->brainPoint(), 9);
    EXPECT_EQ(g->user->dayOpenApp(), "03/04/2025");
    EXPECT_EQ(g->user->currentIndexReward(), -1);
    EXPECT_FALSE(g->user->isRemovedAds());
    EXPECT_EQ(g->typeMap, 3);
    EXPECT_FALSE(g->isSetupRemoteConfig);
    ASSERT_EQ(g->stages.size(), 1u);  // the null slot carries no stage
    const StageData& s = g->stages[0];
    EXPECT_EQ(s.level, 5);
    EXPECT_EQ(s.name, "Level_5");
    EXPECT_TRUE(s.isUnlocked);
    EXPECT_TRUE(s.isSelected);
    EXPECT_EQ(s.unlockType, UnlockType::Ads);
    EXPECT_EQ(s.unlockPrice, 1);  // missing: the construction default
    EXPECT_TRUE(s.id.empty());
}

TEST(GameDataCodecTest, BytesAfterMessageEndAreIgnored) {
    GameData big = FullGraph();
    GameData small;
    small.user->SetBrainPoint(5);
    std::vector<std::uint8_t> bytes = GameDataCodec::Encode(big);
    const std::vector<std::uint8_t> head = GameDataCodec::Encode(small);
    ASSERT_LT(head.size(), bytes.size());
    std::copy(head.begin(), head.end(), bytes.begin());  // overwritten without truncation
    std::unique_ptr<GameData> g = GameDataCodec::Decode(bytes);
    EXPECT_EQ(g->user->brainPoint(), 5);
    EXPECT_TRUE(g->stages.empty());
}

TEST(GameDataCodecTest, EveryTruncationIsRejected) {
    GameData g = FullGraph();
    g.stages.resize(2);
    const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(g);
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(GameDataCodec::Decode(std::span(bytes.data(), n)), std::exception) << n;
}

TEST(GameDataCodecTest, SavesOfEveryShapeAreRead) {
    GameData noUser = FullGraph();
    noUser.user = nullptr;
    GameData many;
    for (int i = 0; i < 50; ++i)
        many.stages.push_back(Stage(i));
    // .NET's layout: every string instance written, the list grown by Add (null spare slots).
    const std::vector<std::uint8_t> dotNet = nrbf::Write(savetest::DotNetGraph(many));
    nrbf::Value byName =
        nrbf::ClassBuilder("GameData", kLib)
            .Member("stages", nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLib),
                                             {ForeignStage(5, true, true)}))
            .Member(
                "user",
                nrbf::ClassBuilder("UserData", kLib).String("_dayOpenApp", "03/04/2025").Build())
            .Build();
    // A stage of another writer: namespace-qualified, base-prefixed and extra members.
    nrbf::Value extra =
        nrbf::ClassBuilder("GameData", kLib)
            .Member("stages", nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLib),
                                             {ForeignStage(2, false, false)}))
            .Build();
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams = {
        {"ours", GameDataCodec::Encode(FullGraph())},
        {"ours without a player", GameDataCodec::Encode(noUser)},
        {"ours, empty", GameDataCodec::Encode(GameData())},
        {".NET layout", dotNet},
        {"members by name", nrbf::Write(byName)},
        {"another writer's stage", nrbf::Write(extra)},
    };
    for (const auto& [what, bytes] : streams) {
        SCOPED_TRACE(what);
        std::unique_ptr<GameData> g = GameDataCodec::Decode(bytes);
        ASSERT_NE(g, nullptr);
    }
    std::unique_ptr<GameData> back = GameDataCodec::Decode(dotNet);
    ASSERT_EQ(back->stages.size(), 50u);
    ExpectSameStage(back->stages[33], many.stages[33]);
}

// Every single-byte change of a small save (ids, counts, lengths, record codes, values) either
// reads as a save or is refused with a message; nothing else may happen to a damaged file.
TEST(GameDataCodecTest, DamagedBytesAreReadOrRefused) {
    GameData g = FullGraph();
    g.stages.resize(3);
    g.stages[2].id = g.stages[0].name;  // a string referred to, not repeated
    GameData two;
    two.stages = {Stage(0), Stage(1)};
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams = {
        {"ours", GameDataCodec::Encode(g)},
        // .NET's layout: a list of capacity 4 (a run of two nulls), every string written.
        {".NET layout", nrbf::Write(savetest::DotNetGraph(two))},
    };
    for (const auto& [what, bytes] : streams) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            for (std::uint8_t delta : {std::uint8_t{1}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
                std::vector<std::uint8_t> damaged = bytes;
                damaged[i] = static_cast<std::uint8_t>(damaged[i] + delta);
                try {
                    EXPECT_NE(GameDataCodec::Decode(damaged), nullptr);
                } catch (const std::exception& e) {
                    EXPECT_STRNE(e.what(), "")
                        << what << ", byte " << i << " + " << static_cast<int>(delta);
                }
            }
        }
    }
}

// A reference to a missing record makes the stream damaged even in a member the game does not
// read.
TEST(GameDataCodecTest, AReferenceToNothingInAnUnreadMemberIsRefused) {
    nrbf::Value text("unique-text");
    nrbf::Value stage = nrbf::ClassBuilder("StageData", kLib)
                            .Member("name", nrbf::TypeInfo::String(), text)
                            .Member("note", nrbf::TypeInfo::String(), text)  // refers to name
                            .Build();
    std::vector<std::uint8_t> bytes = nrbf::Write(
        nrbf::ClassBuilder("GameData", kLib)
            .Member("stages", nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLib), {stage}))
            .Build());
    ASSERT_EQ(GameDataCodec::Decode(bytes)->stages.at(0).name, "unique-text");
    // The string record: 0x06, its id, the length-prefixed text; then the reference: 0x09, id.
    const std::string needle = "\x0Bunique-text";
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(at, bytes.end());
    const std::vector<std::uint8_t> id(at - 4, at);
    std::vector<std::uint8_t> reference = {0x09};
    reference.insert(reference.end(), id.begin(), id.end());
    auto ref = std::search(at, bytes.end(), reference.begin(), reference.end());
    ASSERT_NE(ref, bytes.end());
    ref[1] = 0x77;  // now an id no record has
    EXPECT_THROW(GameDataCodec::Decode(bytes), std::exception);
}

TEST(GameDataCodecTest, GraphsOfAnotherShapeAreRejected) {
    const nrbf::TypeInfo stageType = nrbf::TypeInfo::Class("StageData", kLib);
    struct Case {
        const char* what;
        nrbf::Value root;
        const char* message;
    };
    const Case cases[] = {
        {"a UserData root", nrbf::ClassBuilder("UserData", kLib).Int32("_brainPoint", 1).Build(),
         "not a GameData"},
        {"a string root", nrbf::Value("GameData"), "not a GameData"},
        {"stages is a number", nrbf::ClassBuilder("GameData", kLib).Int32("stages", 3).Build(),
         "stages"},
        {"user is a stage",
         nrbf::ClassBuilder("GameData", kLib).Member("user", ForeignStage(1, true, false)).Build(),
         "not a UserData"},
        {"typeMap is text", nrbf::ClassBuilder("GameData", kLib).String("typeMap", "3").Build(),
         "typeMap"},
        {"a stage that is a UserData",
         nrbf::ClassBuilder("GameData", kLib)
             .Member("stages", nrbf::MakeList(nrbf::TypeInfo::Object(),
                                              {nrbf::ClassBuilder("UserData", kLib).Build()}))
             .Build(),
         "stages[0]"},
        {"a stage level that is a bool",
         nrbf::ClassBuilder("GameData", kLib)
             .Member("stages",
                     nrbf::MakeList(
                         stageType,
                         {nrbf::ClassBuilder("StageData", kLib).Bool("level", true).Build()}))
             .Build(),
         "level"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = nrbf::Write(c.root);
        try {
            GameDataCodec::Decode(bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

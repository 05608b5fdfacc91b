// MS-NRBF writer: exact .NET record layout, ids, null runs, string sharing, round trips and
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NrbfTestSupport.h"
#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbf_test::Bytes;
using nrbf_test::Lib;

namespace {

const std::string kListName = "System.Collections.Generic.List`1[[StageData, " + Lib() + "]]";

// The values of one stage of MakeSave after its record header; string ids start at firstString.
void StageValues(Bytes& e, int level, int32_t firstString, int32_t enumId, bool firstEnum) {
    const std::string n = std::to_string(level);
    e.i32(level).f32(0.25f * static_cast<float>(level % 5)).i32(-1).i32(level % 3);
    e.string(firstString, "Level_" + n).string(firstString + 1, "stage-" + n);
    e.string(firstString + 2, "thumb-" + n).i32(level - 1).string(firstString + 3, "Stage " + n);
    const int32_t unlock = level == 1 ? 0 : 4;
    if (firstEnum) {
        e.u8(0x05)
            .i32(enumId)
            .lps("UnlockType")
            .i32(1)
            .lps("value__")
            .u8(0)
            .u8(8)
            .i32(2)
            .i32(unlock);
    } else {
        e.u8(0x01).i32(enumId).i32(-15).i32(unlock);
    }
    e.i32(1).u8(level <= 2).u8(level == 2).i32(0).i32(0).i32(0);
}

// The stream .NET writes for MakeSave(3): user with two strings, a List of 3 stages in capacity 4.
std::vector<uint8_t> ExpectedSaveOfThree() {
    Bytes e;
    e.header().library(2, Lib());
    e.u8(0x05).i32(1).lps("GameData").i32(4);
    e.lps("user").lps("stages").lps("typeMap").lps("isSetupRemoteConfig");
    e.u8s({4, 3, 0, 0}).lps("UserData").i32(2).lps(kListName).u8(8).u8(1).i32(2);
    e.ref(3).ref(4).i32(-1).u8(0);

    e.u8(0x05).i32(3).lps("UserData").i32(7);
    for (const char* m :
         {"_isRemovedAds", "_brainPoint", "_currentIndexReward", "_dayReceiveDailyReward",
          "_dayOpenApp", "_isReceivedDailyReward", "_isLockCheckIndex"})
        e.lps(m);
    e.u8s({0, 0, 0, 1, 1, 0, 0}).u8s({1, 8, 8, 1, 1}).i32(2);
    e.u8(0).i32(35).i32(2).string(5, "05/01/2024").string(6, "05/02/2024").u8(1).u8(0);

    e.u8(0x04).i32(4).lps(kListName).i32(3).lps("_items").lps("_size").lps("_version");
    e.u8s({4, 0, 0}).lps("StageData[]").i32(2).u8(8).u8(8);
    e.ref(7).i32(3).i32(3);

    e.u8(0x07).i32(7).u8(0).i32(1).i32(4).u8(4).lps("StageData").i32(2);
    e.ref(8).ref(9).ref(10).u8(0x0A);

    e.u8(0x05).i32(8).lps("StageData").i32(16);
    for (const char* m : {"level", "percentPass", "failCount", "winCount", "name", "id", "idThumb",
                          "index", "description", "unlockType", "unlockPrice", "isUnlocked",
                          "isSelected", "count", "countHit", "unlockPay"})
        e.lps(m);
    e.u8s({0, 0, 0, 0, 1, 1, 1, 0, 1, 4, 0, 0, 0, 0, 0, 0});
    e.u8s({8, 11, 8, 8}).u8(8).lps("UnlockType").i32(2).u8s({8, 1, 1, 8, 8, 8}).i32(2);
    StageValues(e, 1, 11, -15, true);
    e.u8(0x01).i32(9).i32(8);
    StageValues(e, 2, 16, -20, false);
    e.u8(0x01).i32(10).i32(8);
    StageValues(e, 3, 21, -25, false);
    e.end();
    return e.data;
}

// Index of the first occurrence of needle in hay, or npos.
std::size_t Find(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle) {
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? std::string::npos : static_cast<std::size_t>(it - hay.begin());
}

}  // namespace

TEST(NrbfWriter, SaveMatchesDotNetLayoutByteForByte) {
    const std::vector<uint8_t> written = Write(nrbf_test::MakeSave(3));
    const std::vector<uint8_t> expected = ExpectedSaveOfThree();
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(written[i], expected[i]) << "first difference at byte " << i;
    }
}

TEST(NrbfWriter, GameDataRoundTripKeepsValuesNullsAndSharedStrings) {
    Value sharedDescription("shared text");
    std::vector<Value> stages;
    for (int i = 1; i <= 3; ++i) {
        nrbf_test::StageFields s;
        s.level = i;
        s.percentPass = 0.5f;
        s.name = i == 2 ? std::nullopt : std::optional<std::string>("Level_" + std::to_string(i));
        s.id = "same";  // equal text, separate instances
        s.idThumb = "same";
        s.isUnlocked = true;
        s.unlockType = i;
        stages.push_back(nrbf_test::MakeStage(s, &sharedDescription));
    }
    const Value game =
        nrbf_test::MakeGameData(nrbf_test::MakeUser("05/01/2024", std::nullopt), stages);

    const std::vector<uint8_t> bytes = Write(game);
    const Document doc = Read(bytes);
    EXPECT_TRUE(doc.root == game);
    EXPECT_EQ(doc.endOffset, bytes.size());

    const ClassObject* user = doc.root.AsObject()->GetObject("user");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->Get("_dayOpenApp").isNull());
    EXPECT_EQ(user->GetString("_dayReceiveDailyReward"), "05/01/2024");
    EXPECT_EQ(user->GetInt32("_brainPoint"), 35);

    const auto items = ListItems(doc.root.AsObject()->Get("stages"));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ(doc.root.AsObject()->GetObject("stages")->GetArray("_items")->elements.size(), 4u);
    const ClassObject& first = *(*items)[0].AsObject();
    const ClassObject& second = *(*items)[1].AsObject();
    EXPECT_TRUE(second.Get("name").isNull());
    EXPECT_EQ(EnumValue(second.Get("unlockType")), 2);
    // The one description instance is written once and referred to; equal texts stay separate.
    EXPECT_EQ(first.Get("description").stringNode(), second.Get("description").stringNode());
    EXPECT_NE(first.Get("id").stringNode(), first.Get("idThumb").stringNode());
    // A null string takes no id: user's one string is 5, so the list's array is 6.
    EXPECT_NE(Find(bytes, Bytes().u8(0x07).i32(6).u8(0).i32(1).i32(4).data), std::string::npos);
}

TEST(NrbfWriter, RewritingDotNetStreamsReproducesTheirBytes) {
    for (const char* name : {"tvarney-game_data.dat", "tvarney-primitives.dat",
                             "tvarney-empty_string.dat", "tvarney-string_array.dat"}) {
        const auto file = nrbf_test::ReadFile(nrbf_test::VectorPath(name));
        PW_REQUIRE_NRBF_VECTOR(file);
        const Document doc = Read(*file);
        const std::vector<uint8_t> original(file->begin(),
                                            file->begin() + static_cast<long>(doc.endOffset));
        const std::vector<uint8_t> rewritten = Write(doc.root);
        EXPECT_EQ(rewritten, original) << name;
    }
}

TEST(NrbfWriter, NullRunsUseTheShortestRecord) {
    struct Case {
        int nulls;
        std::vector<uint8_t> run;
    };
    const std::vector<Case> cases = {
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {300, {0x0E, 0x2C, 0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<Value> elements(static_cast<std::size_t>(c.nulls) + 1);
        elements[0] = Value("x");
        const std::vector<uint8_t> bytes = Write(MakeArray(TypeInfo::String(), elements));
        Bytes expected;
        expected.header().u8(0x11).i32(1).i32(c.nulls + 1).string(2, "x").end();
        expected.data.insert(expected.data.end() - 1, c.run.begin(), c.run.end());
        EXPECT_EQ(bytes, expected.data) << c.nulls << " nulls";
    }
}

TEST(NrbfWriter, StringLengthPrefixCountsUtf8BytesInSevenBitGroups) {
    struct Case {
        std::size_t length;
        std::vector<uint8_t> prefix;
    };
    const std::vector<Case> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {138, {0x8A, 0x01}},
        {16384, {0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Write(Value(std::string(c.length, 'a')));
        const std::vector<uint8_t> head(bytes.begin() + 22,
                                        bytes.begin() + 22 + static_cast<long>(c.prefix.size()));
        EXPECT_EQ(head, c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), 23 + c.prefix.size() + c.length);
    }
    // "é" is two UTF-8 bytes.
    const std::vector<uint8_t> accented = Write(Value("\xC3\xA9"));
    EXPECT_EQ(accented[22], 0x02);
}

TEST(NrbfWriter, SharingEqualStringsIsAnOption) {
    const Value root = ClassBuilder("Pair", Lib()).String("a", "same").String("b", "same").Build();
    const std::vector<uint8_t> separate = Write(root);
    const std::vector<uint8_t> shared = Write(root, WriteOptions{.shareEqualStrings = true});
    EXPECT_NE(Find(separate, Bytes().string(3, "same").string(4, "same").data), std::string::npos);
    EXPECT_NE(Find(shared, Bytes().string(3, "same").ref(3).data), std::string::npos);
    const Document doc = Read(shared);
    EXPECT_EQ(doc.root.AsObject()->Get("a").stringNode(),
              doc.root.AsObject()->Get("b").stringNode());
}

TEST(NrbfWriter, EveryLookUpAdvancesTheIdCounterExceptARepeatOfThePreviousOne) {
    const Value s("s");
    const Value t("t");
    const Value root = ClassBuilder("Ids", Lib())
                           .Member("a", s)
                           .Member("b", s)  // repeat of the previous look-up: no id used
                           .Member("c", t)
                           .Member("d", s)  // found again after another look-up: id 6 is used
                           .String("e", "u")
                           .String("f", std::nullopt)  // null: no look-up
                           .String("g", "v")
                           .Build();
    const std::vector<uint8_t> bytes = Write(root);
    const Bytes values =
        Bytes().string(3, "s").ref(3).string(4, "t").ref(3).string(6, "u").u8(0x0A).string(7, "v");
    EXPECT_NE(Find(bytes, values.data), std::string::npos);
}

TEST(NrbfWriter, EveryPrimitiveAndArrayShapeRoundTrips) {
    const Value everything =
        ClassBuilder("Everything", Lib())
            .Member("bool", Value(true))
            .Member("byte", Value(uint8_t{200}))
            .Member("sbyte", Value(int8_t{-100}))
            .Member("char", Value(Char{U'\u20AC'}))
            .Member("astral", Value(Char{U'\U0001F600'}))
            .Member("int16", Value(int16_t{-30000}))
            .Member("uint16", Value(uint16_t{60000}))
            .Member("int32", Value(std::numeric_limits<int32_t>::min()))
            .Member("uint32", Value(std::numeric_limits<uint32_t>::max()))
            .Member("int64", Value(std::numeric_limits<int64_t>::min()))
            .Member("uint64", Value(std::numeric_limits<uint64_t>::max()))
            .Member("nan", Value(std::numeric_limits<float>::quiet_NaN()))
            .Member("negativeZero", Value(-0.0))
            .Member("decimal", Value(Decimal{"-79228162514264337593543950335"}))
            .Member("date", Value(DateTime::FromTicks(638000000000000000, 1)))
            .Member("span", Value(TimeSpan{-36000000000}))
            .Member("boxed", TypeInfo::Object(), Value(int16_t{7}))
            .Member("boxedNull", TypeInfo::Object(), Value())
            .Member("grid", MakeArray(TypeInfo::Primitive(PrimitiveType::Int32), {2, 3},
                                      {Value(1), Value(2), Value(3), Value(4), Value(5), Value(6)}))
            .Member("objects", MakeArray(TypeInfo::Object(),
                                         {Value(2.5), Value("text"), Value(), Value(),
                                          MakeEnum("UnlockType", Lib(), 9999), Value(Char{U'x'})}))
            .Member("noRows", MakeArray(TypeInfo::Object(), {768, 0}, {}))
            .Member("bytes", MakeArray(TypeInfo::Primitive(PrimitiveType::Byte),
                                       {Value(uint8_t{0}), Value(uint8_t{255})}))
            .Member("decimals", MakeArray(TypeInfo::Primitive(PrimitiveType::Decimal),
                                          {Value(Decimal{"1.5"}), Value(Decimal{"0"})}))
            .Build();

    // Jagged and offset arrays have no builder; they are plain structs.
    auto jagged = std::make_shared<Array>();
    jagged->shape = ArrayShape::Jagged;
    jagged->elementType = TypeInfo::PrimitiveArray(PrimitiveType::Int64);
    jagged->lengths = {2};
    jagged->elements = {MakeArray(TypeInfo::Primitive(PrimitiveType::Int64), {Value(int64_t{1})}),
                        Value()};
    auto offset = std::make_shared<Array>();
    offset->shape = ArrayShape::SingleOffset;
    offset->elementType = TypeInfo::Class("StageData", Lib());
    offset->lengths = {1};
    offset->lowerBounds = {5};
    offset->elements = {Value()};
    const Value root = ClassBuilder("Holder", Lib())
                           .Member("everything", everything)
                           .Member("jagged", Value(std::shared_ptr<const Array>(jagged)))
                           .Member("offset", Value(std::shared_ptr<const Array>(offset)))
                           .Build();

    const std::vector<uint8_t> bytes = Write(root);
    const Document doc = Read(bytes);
    EXPECT_TRUE(doc.root == root);
    EXPECT_EQ(Write(doc.root), bytes);
    const ClassObject& e = *doc.root.AsObject()->GetObject("everything");
    EXPECT_EQ(e.Get("astral").AsChar(), U'\U0001F600');
    EXPECT_TRUE(std::isnan(e.GetFloat("nan")));
    EXPECT_TRUE(std::signbit(e.GetDouble("negativeZero")));
    EXPECT_EQ(e.Get("date").AsDateTime()->ticks(), 638000000000000000);
    EXPECT_EQ(e.Get("date").AsDateTime()->kind(), 1);
    EXPECT_EQ(*e.Get("decimal").AsDecimal(), "-79228162514264337593543950335");
    EXPECT_EQ(e.Get("boxed").kind(), ValueKind::Int16);
    EXPECT_EQ(e.GetArray("grid")->lengths, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(e.GetArray("grid")->elements[5].AsInt32(), 6);
    EXPECT_EQ(doc.root.AsObject()->GetArray("offset")->lowerBounds, std::vector<int32_t>{5});
}

TEST(NrbfWriter, RefusesTreesItCannotWrite) {
    auto badLayout = std::make_shared<ClassLayout>();
    badLayout->name = "Bad";
    badLayout->members = {MemberInfo{"count", TypeInfo::Primitive(PrimitiveType::Int32)}};
    auto wrongKind = std::make_shared<ClassObject>();
    wrongKind->layout = badLayout;
    wrongKind->values = {Value("not a number")};

    auto shortArray = std::make_shared<Array>();
    shortArray->elementType = TypeInfo::Object();
    shortArray->lengths = {3};
    shortArray->elements = {Value(), Value()};

    auto selfLayout = std::make_shared<ClassLayout>();
    selfLayout->name = "Loop";
    selfLayout->members = {MemberInfo{"next", TypeInfo::Object()}};
    auto loop = std::make_shared<ClassObject>();
    loop->layout = selfLayout;
    loop->valueType = true;
    loop->values = {Value(std::shared_ptr<const ClassObject>(loop))};

    const Value surrogate = ClassBuilder("C", "").Member("c", Value(Char{0xD800})).Build();

    struct Case {
        const char* name;
        Value root;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"null root", Value(), "root must be"},
        {"integer root", Value(5), "root must be"},
        {"member of the wrong kind", Value(std::shared_ptr<const ClassObject>(wrongKind)),
         "declared System.Int32"},
        {"array lengths", Value(std::shared_ptr<const Array>(shortArray)), "lengths do not match"},
        {"value type holding itself",
         ClassBuilder("Holder", "")
             .Member("loop", TypeInfo::Object(), Value(std::shared_ptr<const ClassObject>(loop)))
             .Build(),
         "nested deeper"},
        {"lone surrogate", surrogate, "Unicode scalar"},
    };
    for (const Case& c : cases) {
        try {
            Write(c.root);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    loop->values.clear();  // break the hand-made cycle
}

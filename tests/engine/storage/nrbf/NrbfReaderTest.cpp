// MS-NRBF reader: real .NET streams, tolerated variants, trailing bytes and a table of damaged
// inputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NrbfTestSupport.h"
#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbf_test::Bytes;

namespace {

constexpr const char* kProgram = "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::optional<std::vector<uint8_t>> Vector(const char* name) {
    return nrbf_test::ReadFile(nrbf_test::VectorPath(name));
}

// header, then a system class "Holder" whose one member `v` has the given type bytes and value.
std::vector<uint8_t> Holder(const Bytes& type, const Bytes& value, const Bytes& after = {}) {
    Bytes b;
    b.header().u8(0x04).i32(1).lps("Holder").i32(1).lps("v").add(type).add(value).add(after).end();
    return b.data;
}

// A Holder whose member is typed Object.
std::vector<uint8_t> ObjectHolder(const Bytes& value, const Bytes& after = {}) {
    return Holder(Bytes().u8(2), value, after);
}

// A system class "Node" with one Object member `next`, as a record with the given id.
Bytes NodeRecord(int32_t id, bool full, int32_t metadataId = 0) {
    Bytes b;
    if (full) return b.u8(0x04).i32(id).lps("Node").i32(1).lps("next").u8(2);
    return b.u8(0x01).i32(id).i32(metadataId);
}

}  // namespace

TEST(NrbfReader, DotNetGameDataWithRectangularStructArrayAndForwardReferences) {
    const auto file = Vector("tvarney-game_data.dat");
    PW_REQUIRE_NRBF_VECTOR(file);
    const Document doc = Read(*file);
    EXPECT_EQ(doc.rootId, 1);
    EXPECT_EQ(doc.headerId, -1);
    const ClassObject& game = *doc.root.AsObject();
    EXPECT_EQ(game.name(), "TestData.GameData");
    EXPECT_EQ(game.library(), kProgram);

    const ClassObject& map = *game.GetObject("map");
    EXPECT_EQ(map.GetInt32("width"), 10);
    EXPECT_EQ(map.GetInt32("height"), 10);
    const Array& tiles = *map.GetArray("tiles");
    EXPECT_EQ(tiles.shape, ArrayShape::Rectangular);
    EXPECT_EQ(tiles.lengths, (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(tiles.elementType, TypeInfo::Class("TestData.Tile", kProgram));
    ASSERT_EQ(tiles.elements.size(), 100u);
    EXPECT_TRUE(tiles.elements[0].AsObject()->valueType);
    EXPECT_EQ(tiles.elements[0].AsObject()->GetInt32("tile_id"), 5);
    EXPECT_EQ(tiles.elements[1].AsObject()->GetInt32("tile_id"), 1);

    const ClassObject& list = *game.GetObject("entities");
    EXPECT_EQ(list.name(), "System.Collections.Generic.List`1[[TestData.Entity, " +
                               std::string(kProgram) + "]]");
    EXPECT_TRUE(list.layout->isSystem());
    EXPECT_EQ(list.GetInt32("_version"), 2);
    const Array& items = *list.GetArray("_items");
    ASSERT_EQ(items.elements.size(), 4u);
    EXPECT_TRUE(items.elements[2].isNull());
    EXPECT_TRUE(items.elements[3].isNull());
    const auto entities = ListItems(game.Get("entities"));
    ASSERT_TRUE(entities && entities->size() == 2);

    // The entities were first met inside tiles 23 and 77 and written after the list's array.
    int withEntity = 0;
    for (const Value& tile : tiles.elements)
        withEntity += tile.AsObject()->Get("entity").isNull() ? 0 : 1;
    EXPECT_EQ(withEntity, 2);
    EXPECT_EQ(tiles.elements[23].AsObject()->Get("entity").objectNode(),
              (*entities)[0].objectNode());
    EXPECT_EQ(tiles.elements[77].AsObject()->Get("entity").objectNode(),
              (*entities)[1].objectNode());
    for (const Value& entity : *entities) {
        const ClassObject& e = *entity.AsObject();
        EXPECT_EQ(e.name(), "TestData.Entity");
        ASSERT_NE(e.Get("entityName").AsString(), nullptr);
        EXPECT_EQ(*e.Get("entityName").AsString(), "");
        EXPECT_EQ(e.Get("xp").kind(), ValueKind::UInt64);
    }
    EXPECT_EQ((*entities)[0].AsObject()->Get("entityName").stringNode(),
              (*entities)[1].AsObject()->Get("entityName").stringNode());
    EXPECT_EQ(doc.endOffset, file->size());
}

TEST(NrbfReader, DotNetPrimitivesAndStopAtMessageEnd) {
    const auto file = Vector("tvarney-primitives.dat");
    PW_REQUIRE_NRBF_VECTOR(file);
    const Document doc = Read(*file);
    const ClassObject& p = *doc.root.AsObject();
    EXPECT_EQ(p.name(), "TestData.Primitives");
    EXPECT_EQ(p.Get("bool_v").AsBool(), true);
    EXPECT_EQ(p.Get("byte_v").kind(), ValueKind::Byte);
    EXPECT_EQ(p.GetInt32("byte_v"), 75);
    EXPECT_EQ(p.Get("sbyte_v").kind(), ValueKind::SByte);
    EXPECT_EQ(p.GetInt32("sbyte_v"), -39);
    EXPECT_EQ(p.GetInt32("short_v"), -30754);
    EXPECT_EQ(p.GetInt32("ushort_v"), 61937);
    EXPECT_EQ(p.GetInt32("int_v"), -2019964829);
    EXPECT_EQ(p.GetInt64("uint_v"), 4082738291);
    EXPECT_EQ(p.GetInt64("long_v"), -9122372936854775843);
    EXPECT_EQ(p.Get("ulong_v").AsUInt64(), 17446744973709521615u);
    EXPECT_EQ(p.Get("ulong_v").AsInt64(), std::nullopt);
    EXPECT_EQ(p.GetFloat("float_v"), 745.01f);
    EXPECT_EQ(p.GetDouble("double_v"), 829.0192);
    ASSERT_NE(p.Get("decimal_v").AsDecimal(), nullptr);
    EXPECT_EQ(*p.Get("decimal_v").AsDecimal(), "4310865659943.575646355933126");
    EXPECT_EQ(p.Get("datetime_v").AsDateTime()->ticks(), 1010101010);
    EXPECT_EQ(p.Get("datetime_v").AsDateTime()->kind(), 2);
    EXPECT_EQ(p.Get("timespan_v").AsTimeSpan()->ticks, 324161010);
    // 2,669 bytes of an older stream follow MessageEnd.
    EXPECT_EQ(file->size() - doc.endOffset, 2669u);
}

TEST(NrbfReader, DotNetEmptyStringIsNotNull) {
    const auto file = Vector("tvarney-empty_string.dat");
    PW_REQUIRE_NRBF_VECTOR(file);
    const Document doc = Read(*file);
    const ClassObject& e = *doc.root.AsObject();
    EXPECT_EQ(e.name(), "TestData.Entity");
    ASSERT_NE(e.Get("entityName").AsString(), nullptr);
    EXPECT_EQ(*e.Get("entityName").AsString(), "");
    EXPECT_EQ(e.GetInt32("level"), 1);
    EXPECT_EQ(e.Get("xp").AsUInt64(), 2u);
    EXPECT_EQ(doc.endOffset, file->size() - 1);
}

TEST(NrbfReader, DotNetStringArrayWithNullRunsAndSharedStrings) {
    const auto file = Vector("tvarney-string_array.dat");
    PW_REQUIRE_NRBF_VECTOR(file);
    const Document doc = Read(*file);
    const Array& a = *doc.root.AsArray();
    EXPECT_EQ(a.elementType, TypeInfo::String());
    ASSERT_EQ(a.elements.size(), 9u);
    const std::vector<std::optional<std::string>> expected = {"Hello World",
                                                              "This is a test string",
                                                              std::nullopt,
                                                              "",
                                                              std::nullopt,
                                                              std::nullopt,
                                                              std::nullopt,
                                                              "Hello World",
                                                              ""};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string* s = a.elements[i].AsString();
        EXPECT_EQ(s ? std::optional<std::string>(*s) : std::nullopt, expected[i]) << i;
    }
    EXPECT_EQ(a.elements[0].stringNode(), a.elements[7].stringNode());
    EXPECT_EQ(a.elements[3].stringNode(), a.elements[8].stringNode());
}

TEST(NrbfReader, BytesAfterMessageEndAreIgnored) {
    std::vector<uint8_t> bytes = Write(nrbf_test::MakeSave(3));
    const std::size_t end = bytes.size();
    const Document clean = Read(bytes);
    bytes.insert(bytes.end(), {0x05, 0xFF, 0x00, 0x13, 0x0B, 0x99});
    const Document padded = Read(bytes);
    EXPECT_EQ(padded.endOffset, end);
    EXPECT_TRUE(padded.root == clean.root);
}

// A save laid out the way other writers do it: libraries ahead, a list written before the user
// it follows, typed primitives and untyped members, positive nested ids and two single nulls
// (legacy Mono), base members under a "SaveData+" prefix, a library first named inside a record,
// capacity equal to the count, and a second List as ClassWithId on the system class metadata.
TEST(NrbfReader, ToleratesLayoutsOfOtherWriters) {
    const std::string lib = nrbf_test::Lib();
    const std::string listName =
        "System.Collections.Generic.List`1[[Puzzlewink.Data.StageData, " + lib + "]]";
    ASSERT_GE(listName.size(), 128u);  // a two-byte length prefix
    Bytes b;
    b.header().library(2, lib);
    b.u8(0x05)
        .i32(1)
        .lps("GameData")
        .i32(5)
        .lps("user")
        .lps("stages")
        .lps("typeMap")
        .lps("isSetupRemoteConfig")
        .lps("extra");
    b.u8s({4, 3, 2, 0, 3}).lps("UserData").i32(2).lps(listName).u8(1).lps(listName).i32(2);
    b.ref(3).ref(4).u8(0x08).u8(8).i32(7).u8(1).ref(11);
    // The list and its items come first.
    b.u8(0x04).i32(4).lps(listName).i32(3).lps("_items").lps("_size").lps("_version");
    b.u8s({4, 0, 0}).lps("Puzzlewink.Data.StageData[]").i32(2).u8(8).u8(8).ref(5).i32(2).i32(0);
    b.u8(0x07).i32(5).u8(0).i32(1).i32(4).u8(4).lps("Puzzlewink.Data.StageData").i32(2);
    b.ref(6).ref(7).u8(0x0A).u8(0x0A);
    // UserData without member types: every value is a record of its own.
    b.u8(0x03)
        .i32(3)
        .lps("UserData")
        .i32(3)
        .lps("_brainPoint")
        .lps("_isRemovedAds")
        .lps("_dayOpenApp")
        .i32(2);
    b.u8(0x08).u8(8).i32(12).u8(0x08).u8(1).u8(1).string(20, "05/03/2024");
    // Stages: base fields prefixed, the enum's library named just before the enum record.
    b.u8(0x05)
        .i32(6)
        .lps("Puzzlewink.Data.StageData")
        .i32(4)
        .lps("level")
        .lps("SaveData+name")
        .lps("SaveData+unlockType")
        .lps("SaveData+isSelected");
    b.u8s({0, 1, 4, 0}).u8(8).lps("UnlockType").i32(2).u8(1).i32(2);
    b.i32(1).string(21, "Level_1");
    b.library(9, "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    b.u8(0x05).i32(8).lps("UnlockType").i32(1).lps("value__").u8(0).u8(8).i32(9).i32(2);
    b.u8(0);
    b.u8(0x01).i32(7).i32(6).i32(2).string(22, "Level_2").u8(0x01).i32(10).i32(8).i32(4).u8(1);
    // The second list reuses the system class metadata of the first.
    b.u8(0x01).i32(11).i32(4).ref(12).i32(0).i32(0);
    b.u8(0x07).i32(12).u8(0).i32(1).i32(0).u8(4).lps("Puzzlewink.Data.StageData").i32(2);
    b.end();

    const Document doc = Read(b.data);
    const ClassObject& game = *doc.root.AsObject();
    EXPECT_EQ(game.GetInt32("typeMap"), 7);
    EXPECT_TRUE(game.GetBool("isSetupRemoteConfig"));
    const ClassObject& user = *game.GetObject("user");
    EXPECT_EQ(user.GetInt32("_brainPoint"), 12);
    EXPECT_TRUE(user.GetBool("_isRemovedAds"));
    EXPECT_EQ(user.GetString("_dayOpenApp"), "05/03/2024");

    const auto stages = ListItems(game.Get("stages"));
    ASSERT_TRUE(stages.has_value());
    ASSERT_EQ(stages->size(), 2u);
    const ClassObject& first = *(*stages)[0].AsObject();
    const ClassObject& second = *(*stages)[1].AsObject();
    EXPECT_EQ(first.GetInt32("level"), 1);
    EXPECT_EQ(first.GetString("name"), "Level_1");
    EXPECT_EQ(EnumValue(first.Get("unlockType")), 2);
    EXPECT_EQ(first.GetObject("unlockType")->library(),
              "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_FALSE(first.GetBool("isSelected", true));
    EXPECT_EQ(second.GetString("name"), "Level_2");
    EXPECT_EQ(EnumValue(second.Get("unlockType")), 4);
    EXPECT_TRUE(second.GetBool("isSelected"));
    const auto extra = ListItems(game.Get("extra"));
    ASSERT_TRUE(extra.has_value());
    EXPECT_TRUE(extra->empty());
    EXPECT_EQ(game.GetObject("extra")->layout, game.GetObject("stages")->layout);
}

TEST(NrbfReader, DamagedInputsGiveErrors) {
    Bytes deepValues;  // 200 nested value records
    deepValues.header().u8(0x04).i32(1).lps("Holder").i32(1).lps("v").u8(2).add(
        NodeRecord(-2, true));
    for (int i = 3; i < 200; ++i)
        deepValues.add(NodeRecord(-i, false, -2));
    deepValues.u8(0x0A).end();

    Bytes deepChain;  // 200 objects, each referring to the next
    deepChain.header();
    for (int i = 1; i <= 200; ++i) {
        deepChain.add(NodeRecord(i, i == 1, 1));
        if (i < 200)
            deepChain.ref(i + 1);
        else
            deepChain.u8(0x0A);
    }
    deepChain.end();

    Bytes twoCycle;
    twoCycle.header().add(NodeRecord(1, true)).ref(2).add(NodeRecord(2, false, 1)).ref(1).end();

    // Member a is an inline value record with id -2, member b refers to it.
    Bytes inlineReference;
    inlineReference.header().u8(0x04).i32(1).lps("H").i32(2).lps("a").lps("b").u8s({2, 2});
    inlineReference.u8(0x04).i32(-2).lps("V").i32(0).ref(-2).end();

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty input", {}, "empty stream"},
        {"not a header", {0x05, 1, 0, 0, 0}, "not an MS-NRBF stream"},
        {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().data,
         "unsupported format version 2.0"},
        {"unknown record type", Bytes().header().u8(0x63).data, "unknown record type 0x63"},
        {"unused record type 0x14", Bytes().header().u8(0x14).data, "unknown record type 0x14"},
        {"second header", Bytes().header().header().data, "second serialization header"},
        {"method call", Bytes().header().u8(0x15).data, "not supported"},
        {"member record at top level", Bytes().header().ref(1).end().data, "outside an object"},
        {"unknown binary type", Holder(Bytes().u8(9), Bytes().u8(0)), "unknown binary type 9"},
        {"primitive type 4", Holder(Bytes().u8(0).u8(4), Bytes().i32(0)),
         "invalid primitive type 4"},
        {"primitive type String", Holder(Bytes().u8(0).u8(18), Bytes().u8(0)),
         "invalid primitive type 18"},
        {"typed primitive of type Null", ObjectHolder(Bytes().u8(0x08).u8(17)),
         "invalid primitive type 17"},
        {"unknown array type",
         Bytes().header().u8(0x07).i32(1).u8(9).i32(1).i32(0).u8(2).end().data,
         "unknown binary array type 9"},
        {"reference to a missing id", ObjectHolder(Bytes().ref(99)), "missing object id 99"},
        {"self-referencing cycle", ObjectHolder(Bytes().ref(1)), "reference cycle"},
        {"two-object cycle", twoCycle.data, "reference cycle"},
        {"reference to an inline value record", inlineReference.data,
         "a value record written inline"},
        {"reference of the wrong type", Holder(Bytes().u8(1), Bytes().ref(1)),
         "where a value of type System.String belongs"},
        {"duplicate id", ObjectHolder(Bytes().ref(2), Bytes().string(2, "a").string(2, "b")),
         "object id 2 defined twice"},
        {"duplicate library", Bytes().header().library(2, "A").library(2, "B").data,
         "library id 2 defined twice"},
        {"unknown metadata id", ObjectHolder(Bytes().u8(0x01).i32(-2).i32(77)),
         "unknown class metadata id 77"},
        {"unknown library id", Bytes().header().u8(0x05).i32(1).lps("C").i32(0).i32(42).end().data,
         "unknown library id 42"},
        {"root not in the stream", Bytes().header(5).string(1, "x").end().data, "root object id 5"},
        {"null run outside an array", ObjectHolder(Bytes().u8(0x0D).u8(2)), "outside an array"},
        {"null run overruns the array",
         Bytes().header().u8(0x10).i32(1).i32(2).u8(0x0D).u8(3).end().data, "overruns"},
        {"empty null run", Bytes().header().u8(0x10).i32(1).i32(2).u8(0x0D).u8(0).end().data,
         "run of 0 nulls"},
        {"huge string length",
         ObjectHolder(Bytes().u8(0x06).i32(2).u8s({0xFF, 0xFF, 0xFF, 0xFF, 0x07})),
         "exceeds the limit"},
        {"string longer than the stream", ObjectHolder(Bytes().u8(0x06).i32(2).u8(0x40).u8('a')),
         "truncated"},
        {"length prefix of six bytes",
         ObjectHolder(Bytes().u8(0x06).i32(2).u8s({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})),
         "bad length prefix"},
        {"huge member count", Bytes().header().u8(0x04).i32(1).lps("C").i32(0x7FFFFFFF).data,
         "member count 2147483647 exceeds the limit"},
        {"member count beyond the bytes",
         Bytes().header().u8(0x04).i32(1).lps("C").i32(1000).lps("a").data,
         "exceeds the bytes left"},
        {"negative member count", Bytes().header().u8(0x04).i32(1).lps("C").i32(-1).data,
         "negative member count"},
        {"huge array of nulls",
         Bytes().header().u8(0x10).i32(1).i32(0x7FFFFFFF).u8(0x0E).i32(0x7FFFFFFF).end().data,
         "array too large"},
        {"null run beyond the slot budget",
         Bytes().header().u8(0x10).i32(1).i32(100000).u8(0x0E).i32(100000).end().data,
         "array too large"},
        {"rectangular lengths overflowing",
         Bytes()
             .header()
             .u8(0x07)
             .i32(1)
             .u8(2)
             .i32(3)
             .i32(0x7FFFFFFF)
             .i32(0x7FFFFFFF)
             .i32(0x7FFFFFFF)
             .u8(2)
             .end()
             .data,
         "array too large"},
        {"primitive array beyond the bytes",
         Bytes().header().u8(0x0F).i32(1).i32(1000).u8(8).i32(0).end().data, "array too large"},
        {"rank 1000", Bytes().header().u8(0x07).i32(1).u8(2).i32(1000).data,
         "rank 1000 out of range"},
        {"single array of rank 2",
         Bytes().header().u8(0x07).i32(1).u8(0).i32(2).i32(1).i32(1).u8(2).data, "rank 1"},
        {"negative array length", Bytes().header().u8(0x10).i32(1).i32(-5).data,
         "negative array length"},
        {"array nested in an object", ObjectHolder(Bytes().u8(0x10).i32(2).i32(0)),
         "arrays are referenced"},
        {"message end inside an object",
         Bytes().header().u8(0x04).i32(1).lps("C").i32(1).lps("v").u8(2).end().data,
         "ends inside an object"},
        {"typed primitive in a string member", Holder(Bytes().u8(1), Bytes().u8(0x08).u8(8).i32(1)),
         "typed primitive"},
        {"overlong UTF-8 char", Holder(Bytes().u8(0).u8(3), Bytes().u8s({0xC0, 0x80})),
         "invalid UTF-8"},
        {"value records nested too deep", deepValues.data, "nested deeper than 128"},
        {"reference chain too deep", deepChain.data, "deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        const ReadResult result = TryRead(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error.find(c.message), std::string::npos)
            << c.name << ": " << result.error;
        EXPECT_LE(result.errorOffset, c.bytes.size()) << c.name;
        EXPECT_NE(result.error.find("(at byte " + std::to_string(result.errorOffset) + ")"),
                  std::string::npos)
            << c.name;
        EXPECT_THROW(Read(c.bytes), FormatError) << c.name;
    }
}

TEST(NrbfReader, ErrorOffsetsPointAtTheFault) {
    // The unknown record byte follows the 17-byte header.
    EXPECT_EQ(TryRead(Bytes().header().u8(0x63).data).errorOffset, 17u);
    // The missing reference is the member value after Holder's 30 bytes of header and metadata.
    const std::vector<uint8_t> missing = ObjectHolder(Bytes().ref(99));
    EXPECT_EQ(TryRead(missing).errorOffset, missing.size() - 6);
}

TEST(NrbfReader, TruncationAtEveryByteIsAnError) {
    std::vector<std::vector<uint8_t>> streams = {Write(nrbf_test::MakeSave(3))};
    for (const char* name :
         {"tvarney-game_data.dat", "tvarney-primitives.dat", "tvarney-string_array.dat"}) {
        if (auto file = Vector(name)) {
            const Document doc = Read(*file);
            file->resize(doc.endOffset);
            streams.push_back(*file);
        }
    }
    for (const std::vector<uint8_t>& stream : streams) {
        ASSERT_TRUE(TryRead(stream));
        for (std::size_t n = 0; n < stream.size(); ++n) {
            const std::span<const uint8_t> prefix(stream.data(), n);
            EXPECT_FALSE(TryRead(prefix))
                << "prefix of " << n << " of " << stream.size() << " bytes";
        }
    }
}

TEST(NrbfReader, LimitsAreConfigurable) {
    const std::vector<uint8_t> save = Write(nrbf_test::MakeSave(3));
    // GameData -> List -> array -> StageData -> enum is five levels.
    EXPECT_TRUE(TryRead(save, ReadLimits{.maxDepth = 5}));
    EXPECT_FALSE(TryRead(save, ReadLimits{.maxDepth = 4}));
    EXPECT_FALSE(TryRead(save, ReadLimits{.maxStringBytes = 8}));
    EXPECT_FALSE(TryRead(save, ReadLimits{.maxMembers = 15}));
    // A list of capacity 5000 with no items is 5000 slots of nulls from a 32-byte stream.
    const std::vector<uint8_t> sparse =
        Bytes().header().u8(0x10).i32(1).i32(5000).u8(0x0E).i32(5000).end().data;
    EXPECT_FALSE(TryRead(sparse));
    EXPECT_TRUE(TryRead(sparse, ReadLimits{.nullRunSlack = 5000}));
    // Only runs are charged: single nulls cost a byte each.
    const std::vector<uint8_t> runOfThree =
        Bytes().header().u8(0x10).i32(1).i32(3).u8(0x0D).u8(3).end().data;
    const std::vector<uint8_t> threeSingles =
        Bytes().header().u8(0x10).i32(1).i32(3).u8s({0x0A, 0x0A, 0x0A}).end().data;
    const ReadLimits noRuns{.nullRunSlack = 2, .nullRunsPerByte = 0};
    EXPECT_NE(TryRead(runOfThree, noRuns).error.find("runs of nulls exceed the limit"),
              std::string::npos);
    EXPECT_TRUE(TryRead(runOfThree, ReadLimits{.nullRunSlack = 3, .nullRunsPerByte = 0}));
    EXPECT_TRUE(TryRead(threeSingles, noRuns));
}

namespace {

// An object array of `arrays` references (ids 2, 3, ...), each an object array of three slots
// given as one run of three nulls.
std::vector<uint8_t> ArraysOfNullRuns(int arrays) {
    Bytes b;
    b.header().u8(0x10).i32(1).i32(arrays);
    for (int i = 0; i < arrays; ++i)
        b.ref(2 + i);
    for (int i = 0; i < arrays; ++i)
        b.u8(0x10).i32(2 + i).i32(3).u8(0x0D).u8(3);
    return b.end().data;
}

// A chain of Nodes 2 -> 3 -> ... -> (length + 1) written first, then the root Node 1 pointing
// at its head: the walk meets the chain before the root, so the root's depth is found through
// a node already walked.
std::vector<uint8_t> ChainReachedLater(int length) {
    Bytes b;
    b.header(1);
    for (int i = 2; i <= length + 1; ++i) {
        b.add(NodeRecord(i, i == 2, 2));
        if (i <= length)
            b.ref(i + 1);
        else
            b.u8(0x0A);
    }
    b.add(NodeRecord(1, false, 2)).ref(2);
    return b.end().data;
}

}  // namespace

// The budget for runs of nulls belongs to the whole stream: arrays that each fit it alone are
// refused together once their runs add up past it.
TEST(NrbfReader, NullRunBudgetIsSharedByEveryArrayOfTheStream) {
    const ReadLimits budget{.nullRunSlack = 7, .nullRunsPerByte = 0};
    EXPECT_TRUE(TryRead(ArraysOfNullRuns(1), budget));
    EXPECT_TRUE(TryRead(ArraysOfNullRuns(2), budget));  // 6 slots
    const ReadResult three = TryRead(ArraysOfNullRuns(3), budget);
    EXPECT_FALSE(three);
    EXPECT_NE(three.error.find("runs of nulls exceed the limit"), std::string::npos) << three.error;
}

// Depth counts every level, also when the deep part was walked before the node that reaches it.
TEST(NrbfReader, DepthLimitHoldsForAGraphReachedThroughANodeAlreadyWalked) {
    struct Case {
        int chain;  // nodes after the root
        std::size_t maxDepth;
        bool accepted;
    };
    const Case cases[] = {{3, 4, true}, {3, 3, false}, {4, 4, false}, {2, 4, true}};
    for (const Case& c : cases) {
        const ReadResult r =
            TryRead(ChainReachedLater(c.chain), ReadLimits{.maxDepth = c.maxDepth});
        EXPECT_EQ(static_cast<bool>(r), c.accepted)
            << c.chain + 1 << " levels, limit " << c.maxDepth << ": " << r.error;
        if (!c.accepted) {
            EXPECT_NE(r.error.find("deeper than"), std::string::npos) << r.error;
        }
    }
}

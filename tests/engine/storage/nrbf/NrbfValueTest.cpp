// MS-NRBF value tree: member look-ups with defaults, list and enum helpers, builders and deep
// equality.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "NrbfTestSupport.h"
#include "engine/storage/nrbf/Value.h"

using namespace engine::nrbf;
using nrbf_test::Lib;

TEST(NrbfValue, MemberLookUpsGiveDefaultsForMissingNullAndOtherKinds) {
    const Value v = ClassBuilder("Record", Lib())
                        .Int32("count", 7)
                        .Member("wide", Value(uint64_t{1} << 40))
                        .String("title", "hello")
                        .String("missingText", std::nullopt)
                        .Bool("flag", true)
                        .Single("ratio", 0.5f)
                        .Build();
    const ClassObject& o = *v.AsObject();
    EXPECT_EQ(o.GetInt32("count", -1), 7);
    EXPECT_EQ(o.GetInt32("absent", -1), -1);
    EXPECT_EQ(o.GetInt32("title", -1), -1);  // a string is not an integer
    EXPECT_EQ(o.GetInt32("wide", -1), -1);   // does not fit
    EXPECT_EQ(o.GetInt64("wide"), int64_t{1} << 40);
    EXPECT_EQ(o.GetString("title"), "hello");
    EXPECT_EQ(o.GetString("missingText", "none"), "none");
    EXPECT_TRUE(o.Get("missingText").isNull());
    EXPECT_TRUE(o.Has("missingText"));
    EXPECT_FALSE(o.Has("absent"));
    EXPECT_TRUE(o.GetBool("flag"));
    EXPECT_TRUE(o.GetBool("count", true));  // an integer is not a bool
    EXPECT_EQ(o.GetFloat("ratio"), 0.5f);
    EXPECT_EQ(o.GetObject("title"), nullptr);
}

TEST(NrbfValue, BaseClassPrefixedMembersAnswerToTheirPlainName) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = "StageData";
    layout->members = {{"SaveData+name", TypeInfo::String()},
                       {"SaveData+id", TypeInfo::String()},
                       {"id", TypeInfo::String()},
                       {"Xname", TypeInfo::String()}};
    auto object = std::make_shared<ClassObject>();
    object->layout = layout;
    object->values = {Value("prefixed"), Value("base copy"), Value("plain"), Value("other")};
    EXPECT_EQ(object->GetString("name"), "prefixed");
    EXPECT_EQ(object->GetString("id"), "plain");  // the exact name wins
    EXPECT_EQ(layout->IndexOf("ame"), -1);        // only a whole name after '+' matches
}

TEST(NrbfValue, ListsGrowLikeAddOrTakeTheGivenCapacity) {
    const TypeInfo stage = TypeInfo::Class("StageData", Lib());
    struct Case {
        int count;
        ListOptions options;
        std::size_t capacity;
        int32_t version;
    };
    const std::vector<Case> cases = {
        {0, {}, 0, 0},  {1, {}, 4, 1},     {4, {}, 4, 4},       {5, {}, 8, 5},
        {9, {}, 16, 9}, {3, {3, 0}, 3, 0}, {2, {10, 7}, 10, 7},
    };
    for (const Case& c : cases) {
        std::vector<Value> items;
        for (int i = 0; i < c.count; ++i)
            items.push_back(ClassBuilder("StageData", Lib()).Int32("level", i).Build());
        const Value list = MakeList(stage, items, c.options);
        const ClassObject& o = *list.AsObject();
        EXPECT_EQ(o.name(), "System.Collections.Generic.List`1[[StageData, " + Lib() + "]]");
        EXPECT_TRUE(o.layout->isSystem());
        EXPECT_EQ(o.memberType(0), TypeInfo::Class("StageData[]", Lib()));
        EXPECT_EQ(o.GetArray("_items")->elements.size(), c.capacity) << c.count;
        EXPECT_EQ(o.GetInt32("_size"), c.count);
        EXPECT_EQ(o.GetInt32("_version"), c.version);
        const auto view = ListItems(list);
        ASSERT_TRUE(view.has_value());
        ASSERT_EQ(view->size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ((*view)[static_cast<std::size_t>(i)].AsObject()->GetInt32("level"), i);
    }
    EXPECT_THROW(MakeList(stage, {Value(), Value()}, ListOptions{1, 0}), std::invalid_argument);
    // Primitive lists fill the spare capacity with zeros.
    const Value ints = MakeList(TypeInfo::Primitive(PrimitiveType::Int32), {Value(5)});
    EXPECT_EQ(ints.AsObject()->memberType(0), TypeInfo::PrimitiveArray(PrimitiveType::Int32));
    EXPECT_EQ(ints.AsObject()->GetArray("_items")->elements[3].AsInt32(), 0);
    EXPECT_EQ(ints.AsObject()->name(), "System.Collections.Generic.List`1[[System.Int32, " +
                                           std::string(kSystemLibrary) + "]]");
}

TEST(NrbfValue, ListItemsRejectsInconsistentLists) {
    auto listWith = [](Value items, int32_t size) {
        return ClassBuilder("List", "")
            .Member("_items", TypeInfo::ObjectArray(), std::move(items))
            .Int32("_size", size)
            .Build();
    };
    const Value two = MakeArray(TypeInfo::Object(), {Value(1), Value(2)});
    EXPECT_EQ(ListItems(listWith(two, 2))->size(), 2u);
    EXPECT_FALSE(ListItems(listWith(two, 3)).has_value());
    EXPECT_FALSE(ListItems(listWith(two, -1)).has_value());
    EXPECT_TRUE(ListItems(listWith(Value(), 0))->empty());
    EXPECT_FALSE(ListItems(listWith(Value(), 1)).has_value());
    EXPECT_FALSE(ListItems(Value(3)).has_value());
    EXPECT_EQ(ListItems(two)->size(), 2u);  // a plain array is its own item list
}

TEST(NrbfValue, EnumsAreInlineValueRecordsHoldingValue) {
    const Value e = MakeEnum("UnlockType", Lib(), 9999);
    const ClassObject& o = *e.AsObject();
    EXPECT_TRUE(o.valueType);
    EXPECT_EQ(o.name(), "UnlockType");
    EXPECT_EQ(o.library(), Lib());
    ASSERT_EQ(o.memberCount(), 1u);
    EXPECT_EQ(o.memberName(0), "value__");
    EXPECT_EQ(o.memberType(0), TypeInfo::Primitive(PrimitiveType::Int32));
    EXPECT_EQ(EnumValue(e), 9999);
    EXPECT_EQ(EnumValue(Value(int16_t{3})), 3);  // a plain number is accepted too
    EXPECT_EQ(EnumValue(Value("Star")), std::nullopt);
}

TEST(NrbfValue, BuildersInferTypesAndRefuseMismatches) {
    const Value inner = ClassBuilder("UserData", Lib()).Build();
    const Value system = ClassBuilder("System.Version", "").Build();
    const Value o =
        ClassBuilder("Outer", Lib())
            .Member("user", inner)
            .Member("version", system)
            .Member("names", MakeArray(TypeInfo::String(), {Value("a")}))
            .Member("grid", MakeArray(TypeInfo::Class("Tile", Lib()), {1, 1}, {Value()}))
            .Member("counts",
                    MakeArray(TypeInfo::Primitive(PrimitiveType::Int16), {Value(int16_t{1})}))
            .Build();
    const ClassObject& outer = *o.AsObject();
    EXPECT_EQ(outer.memberType(0), TypeInfo::Class("UserData", Lib()));
    EXPECT_EQ(outer.memberType(1), TypeInfo::SystemClass("System.Version"));
    EXPECT_EQ(outer.memberType(2), TypeInfo::StringArray());
    EXPECT_EQ(outer.memberType(3), TypeInfo::Class("Tile[,]", Lib()));
    EXPECT_EQ(outer.memberType(4), TypeInfo::PrimitiveArray(PrimitiveType::Int16));

    ClassBuilder b("Bad", Lib());
    EXPECT_THROW(b.Member("nothing", Value()), std::invalid_argument);
    EXPECT_THROW(b.Member("text", TypeInfo::Primitive(PrimitiveType::Int32), Value("x")),
                 std::invalid_argument);
    EXPECT_THROW(b.Member("count", TypeInfo::String(), Value(1)), std::invalid_argument);
    EXPECT_THROW(MakeArray(TypeInfo::String(), {Value(1)}), std::invalid_argument);
    EXPECT_THROW(MakeArray(TypeInfo::Object(), {2, 2}, {Value()}), std::invalid_argument);
}

TEST(NrbfValue, DeepEqualityComparesContentsNotInstances) {
    const Value a = nrbf_test::MakeSave(2);
    const Value b = nrbf_test::MakeSave(2);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == nrbf_test::MakeSave(3));
    EXPECT_FALSE(Value(1) == Value(int64_t{1}));  // kinds differ
    EXPECT_TRUE(Value(std::numeric_limits<double>::quiet_NaN()) ==
                Value(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Value(0.0) == Value(-0.0));
    EXPECT_FALSE(ClassBuilder("A", Lib()).Int32("x", 1).Build() ==
                 ClassBuilder("A", "").Int32("x", 1).Build());
}

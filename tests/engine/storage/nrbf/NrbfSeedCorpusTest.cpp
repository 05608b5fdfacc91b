// Seed corpus of the MS-NRBF reader fuzz target: streams from our own writer, checked to be
// current.
//
// Run with PW_WRITE_NRBF_SEEDS=1 to (re)write fuzz/seeds/nrbf_reader_fuzz/ from the writer; without
// it the test fails when a committed seed is missing or differs from what the writer emits now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "NrbfTestSupport.h"
#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

using namespace engine::nrbf;
using nrbf_test::Lib;

namespace {

struct Seed {
    std::string name;
    Value root;
    WriteOptions options;
};

// Tiles of a 3x3 board held inline (value records), two of them first meeting the entities that a
// list refers to afterwards: forward references, rank 2, null runs and ClassWithId on structs.
Value Board() {
    std::vector<Value> entities;
    for (int i = 0; i < 2; ++i) {
        entities.push_back(
            ClassBuilder("Game.Entity", Lib()).String("entityName", "").Int32("level", i).Build());
    }
    std::vector<Value> tiles;
    for (int i = 0; i < 9; ++i) {
        const Value entity = i == 2 ? entities[0] : i == 6 ? entities[1] : Value();
        tiles.push_back(ClassBuilder("Game.Tile", Lib())
                            .Int32("tile_id", i)
                            .Member("entity", TypeInfo::Class("Game.Entity", Lib()), entity)
                            .ValueType()
                            .Build());
    }
    return ClassBuilder("Game.Board", Lib())
        .Member("tiles", MakeArray(TypeInfo::Class("Game.Tile", Lib()), {3, 3}, tiles))
        .Member("entities", MakeList(TypeInfo::Class("Game.Entity", Lib()), entities))
        .Build();
}

Value Primitives() {
    return ClassBuilder("Primitives", Lib())
        .Member("bool", Value(true))
        .Member("byte", Value(uint8_t{75}))
        .Member("sbyte", Value(int8_t{-39}))
        .Member("char", Value(Char{U'\u00E9'}))
        .Member("int16", Value(int16_t{-30754}))
        .Member("uint16", Value(uint16_t{61937}))
        .Member("int32", Value(int32_t{-2019964829}))
        .Member("uint32", Value(uint32_t{4082738291}))
        .Member("int64", Value(int64_t{-9122372936854775807}))
        .Member("uint64", Value(uint64_t{17446744973709521615u}))
        .Member("single", Value(745.01f))
        .Member("double", Value(829.0192))
        .Member("decimal", Value(Decimal{"4310865659943.575646355933126"}))
        .Member("date", Value(DateTime::FromTicks(1010101010, 2)))
        .Member("span", Value(TimeSpan{324161010}))
        .Member("boxed", TypeInfo::Object(), Value(int64_t{5}))
        .Member("objects", MakeArray(TypeInfo::Object(),
                                     {Value(1.5f), Value("x"), Value(), MakeEnum("E", Lib(), 3)}))
        .Member("doubles",
                MakeArray(TypeInfo::Primitive(PrimitiveType::Double), {Value(0.5), Value(-2.0)}))
        .Build();
}

Value Strings() {
    const Value hello("Hello World");
    std::vector<Value> items = {hello, Value("This is a test string"), Value(), Value("")};
    items.resize(items.size() + 3);
    items.push_back(hello);
    items.resize(items.size() + 300);
    items.push_back(Value("\xE2\x82\xAC end"));
    return MakeArray(TypeInfo::String(), items);
}

Value SharedAndNullStrings() {
    const Value description("shared");
    std::vector<Value> stages;
    for (int i = 1; i <= 3; ++i) {
        nrbf_test::StageFields s;
        s.level = i;
        s.name = i == 2 ? std::nullopt : std::optional<std::string>("Level_" + std::to_string(i));
        s.id = "same";
        s.idThumb = "same";
        stages.push_back(nrbf_test::MakeStage(s, &description));
    }
    return nrbf_test::MakeGameData(nrbf_test::MakeUser(std::nullopt, "05/02/2024"), stages,
                                   ListOptions{3, 0});
}

std::vector<Seed> Seeds() {
    return {
        {"save_3_stages.nrbf", nrbf_test::MakeSave(3), {}},
        {"save_20_stages.nrbf", nrbf_test::MakeSave(20), {}},
        {"save_no_stages.nrbf",
         nrbf_test::MakeGameData(nrbf_test::MakeUser(std::nullopt, std::nullopt), {}),
         {}},
        {"save_shared_and_null_strings.nrbf", SharedAndNullStrings(),
         WriteOptions{.shareEqualStrings = true}},
        {"board_rank2_structs.nrbf", Board(), {}},
        {"primitives.nrbf", Primitives(), {}},
        {"string_array.nrbf", Strings(), {}},
    };
}

}  // namespace

TEST(NrbfSeedCorpus, SeedsAreTheWritersCurrentOutput) {
    const std::filesystem::path dir =
        std::filesystem::path(PW_CONTENT_DIR).parent_path() / "fuzz" / "seeds" / "nrbf_reader_fuzz";
    const bool regenerate = std::getenv("PW_WRITE_NRBF_SEEDS") != nullptr;
    if (regenerate) std::filesystem::create_directories(dir);
    for (const Seed& seed : Seeds()) {
        const std::vector<uint8_t> bytes = Write(seed.root, seed.options);
        const Document doc = Read(bytes);
        EXPECT_TRUE(doc.root == seed.root) << seed.name;
        EXPECT_EQ(Write(doc.root, seed.options), bytes) << seed.name;
        const std::filesystem::path path = dir / seed.name;
        if (regenerate) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            ASSERT_TRUE(out.good()) << path;
            continue;
        }
        const auto committed = nrbf_test::ReadFile(path);
        ASSERT_TRUE(committed.has_value())
            << "missing seed " << path << " (run with PW_WRITE_NRBF_SEEDS=1)";
        EXPECT_EQ(*committed, bytes)
            << "stale seed " << path << " (run with PW_WRITE_NRBF_SEEDS=1)";
    }
}

// Scene/template loading, saving and dumping: value kinds, trees, references and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../storage/TempFolder.h"
#include "engine/core/World.h"
#include "engine/serialize/Dump.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneLoader.h"

namespace loadertest {
enum class Mood { Calm = 0, Busy = 1, Late = 5 };
enum Flavor : std::uint8_t { Plain = 0, Sour = 2 };

struct Spawn {
    std::string name;
    int count = 1;
    engine::Ref<engine::Transform> at;
    static void Fields(engine::FieldList<Spawn>& f) {
        f.Add("name", &Spawn::name).Add("count", &Spawn::count).Add("at", &Spawn::at);
    }
};
}  // namespace loadertest

PW_ENUM_NAMES(loadertest::Mood, {"Calm", 0}, {"Busy", 1}, {"Late", 5});
PW_ENUM_NAMES(loadertest::Flavor, {"Plain", 0}, {"Sour", 2});

namespace loadertest {

int g_awakes = 0;
int g_enables = 0;

// A component with one field of every supported kind.
class AllKinds : public engine::Behaviour {
  public:
    bool flag = false;
    std::int32_t count = 7;
    std::int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string label = "default";
    Mood mood = Mood::Calm;
    Flavor flavor = Plain;
    engine::Vector2 size{};
    engine::Vector3 offset{};
    engine::Color tint{};
    engine::ContentId sprite;
    std::vector<int> numbers;
    std::array<float, 3> weights{};
    Spawn main;
    std::vector<Spawn> spawns;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<AllKinds> peer;
    std::vector<engine::Ref<engine::Transform>> path;

    void Awake() override { ++g_awakes; }
    void OnEnable() override { ++g_enables; }

    static void Fields(engine::FieldList<AllKinds>& f) {
        f.Add("flag", &AllKinds::flag);
        f.Add("count", &AllKinds::count);
        f.Add("big", &AllKinds::big);
        f.Add("speed", &AllKinds::speed);
        f.Add("precise", &AllKinds::precise);
        f.Add("label", &AllKinds::label);
        f.Add("mood", &AllKinds::mood);
        f.Add("flavor", &AllKinds::flavor);
        f.Add("size", &AllKinds::size);
        f.Add("offset", &AllKinds::offset);
        f.Add("tint", &AllKinds::tint);
        f.Add("sprite", &AllKinds::sprite);
        f.Add("numbers", &AllKinds::numbers);
        f.Add("weights", &AllKinds::weights);
        f.Add("main", &AllKinds::main);
        f.Add("spawns", &AllKinds::spawns);
        f.Add("target", &AllKinds::target);
        f.Add("anchor", &AllKinds::anchor);
        f.Add("peer", &AllKinds::peer);
        f.Add("path", &AllKinds::path);
    }
};

// A plain component with no fields, and one that inherits its base's fields.
class Marker : public engine::Component {};
class Derived : public AllKinds {
  public:
    int extra = 0;
    static void Fields(engine::FieldList<Derived>& f) {
        f.Inherit<AllKinds>();
        f.Add("extra", &Derived::extra);
    }
};

}  // namespace loadertest

PW_REGISTER_COMPONENT(loadertest::AllKinds);
PW_REGISTER_COMPONENT(loadertest::Marker);
PW_REGISTER_COMPONENT(loadertest::Derived);

using namespace engine;
using loadertest::AllKinds;

namespace {

class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loadertest::g_awakes = 0;
        loadertest::g_enables = 0;
    }
    World world;
};

const char* kFullTree = R"({
  "name": "Root", "tag": "Level", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
  "components": [
    {"type": "AllKinds", "enabled": false,
     "flag": true, "count": -12, "big": 9000000000, "speed": 0.1, "precise": 0.125,
     "label": "héllo \"q\"", "mood": "Late", "flavor": 2,
     "size": [3, 4], "offset": {"x": 1, "z": -1}, "tint": "#FF800080",
     "sprite": "sprites/level1/apple", "numbers": [1, 2, 3], "weights": [0.5, 0.25],
     "main": {"name": "coin", "count": 4, "at": "Root/B"},
     "spawns": [{"name": "a"}, {"count": 9, "at": "Root/A"}],
     "target": "Root/B", "anchor": "Root/A", "peer": "Root/B", "path": ["Root/B", "Root/A", null]}
  ],
  "children": [
    {"name": "A", "active": false, "children": [{"name": "Deep", "components": [{"type": "Marker"}]}]},
    {"name": "B", "components": [{"type": "AllKinds"}]}
  ]
})";

TEST_F(SceneLoaderTest, ReadsEveryValueKindAndTreeState) {
    LoadedTree t = LoadTreeFromString(kFullTree, "full.json");
    ASSERT_TRUE(t.ok()) << t.error;
    GameObject& root = *t.root;
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.tag(), "Level");
    EXPECT_EQ(root.layer(), 3);
    EXPECT_EQ(root.transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(root.transform()->localEulerAngles().z, 90.0f, 1e-4f);
    EXPECT_EQ(root.transform()->localScale(), Vector3(2, 2, 1));
    // Detached: inactive and never awoken.
    EXPECT_FALSE(root.activeInHierarchy());
    EXPECT_EQ(loadertest::g_awakes, 0);

    ASSERT_EQ(root.children().size(), 2u);
    GameObject* a = root.children()[0].get();
    GameObject* b = root.children()[1].get();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    ASSERT_EQ(a->children().size(), 1u);
    EXPECT_EQ(a->children()[0]->name(), "Deep");
    EXPECT_NE(a->children()[0]->GetComponent<loadertest::Marker>(), nullptr);

    auto* c = root.GetComponent<AllKinds>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, -12);
    EXPECT_EQ(c->big, 9000000000LL);
    EXPECT_FLOAT_EQ(c->speed, 0.1f);
    EXPECT_DOUBLE_EQ(c->precise, 0.125);
    EXPECT_EQ(c->label, "héllo \"q\"");
    EXPECT_EQ(c->mood, loadertest::Mood::Late);
    EXPECT_EQ(c->flavor, loadertest::Sour);
    EXPECT_EQ(c->size, Vector2(3, 4));
    EXPECT_EQ(c->offset, Vector3(1, 0, -1));
    EXPECT_FLOAT_EQ(c->tint.r, 1.0f);
    EXPECT_NEAR(c->tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c->tint.b, 0.0f);
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(c->sprite.id, "sprites/level1/apple");
    EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->weights, (std::array<float, 3>{0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(c->main.name, "coin");
    EXPECT_EQ(c->main.count, 4);
    EXPECT_EQ(c->main.at.get(), b->transform());
    ASSERT_EQ(c->spawns.size(), 2u);
    EXPECT_EQ(c->spawns[0].name, "a");
    EXPECT_EQ(c->spawns[0].count, 1);  // missing field keeps its default
    EXPECT_EQ(c->spawns[1].count, 9);
    EXPECT_EQ(c->spawns[1].at.get(), a->transform());
    // Forward references, a Transform, a component of the referenced object, lists with null.
    EXPECT_EQ(c->target.get(), b);
    EXPECT_EQ(c->anchor.get(), a->transform());
    EXPECT_EQ(c->peer.get(), b->GetComponent<AllKinds>());
    ASSERT_EQ(c->path.size(), 3u);
    EXPECT_EQ(c->path[0].get(), b->transform());
    EXPECT_EQ(c->path[1].get(), a->transform());
    EXPECT_EQ(c->path[2].get(), nullptr);

    // B's component was not mentioned field by field: C++ defaults.
    auto* defaults = b->GetComponent<AllKinds>();
    EXPECT_TRUE(defaults->enabled());
    EXPECT_EQ(defaults->count, 7);
    EXPECT_EQ(defaults->label, "default");
}

TEST_F(SceneLoaderTest, SaveAndLoadRoundTripsEveryValue) {
    LoadedTree first = LoadTreeFromString(kFullTree, "full.json");
    ASSERT_TRUE(first.ok()) << first.error;
    std::string saved = SaveTreeToString(*first.root);
    LoadedTree second = LoadTreeFromString(saved, "saved.json");
    ASSERT_TRUE(second.ok()) << second.error << "\n" << saved;
    EXPECT_EQ(SaveTreeToString(*second.root), saved);
    EXPECT_EQ(DumpTree(*second.root), DumpTree(*first.root));
    // Floats are written with the digits they were authored with.
    EXPECT_NE(saved.find("\"speed\": 0.1,"), std::string::npos) << saved;
}

TEST_F(SceneLoaderTest, DumpListsObjectsComponentsAndEveryField) {
    LoadedTree t = LoadTreeFromString(kFullTree, "full.json");
    ASSERT_TRUE(t.ok()) << t.error;
    std::string dump = DumpTree(*t.root);
    for (const char* line : {
             "object \"Root\" active=true tag=\"Level\" layer=3\n",
             "  transform position=[1.0,2.0,3.0] rotation=[0.0,0.0,90.0] scale=[2.0,2.0,1.0]\n",
             "  component AllKinds enabled=false\n",
             "    flag = true\n",
             "    count = -12\n",
             "    big = 9000000000\n",
             "    speed = 0.1\n",
             "    label = \"héllo \\\"q\\\"\"\n",
             "    mood = \"Late\"\n",
             "    flavor = \"Sour\"\n",
             "    size = [3.0,4.0]\n",
             "    tint = [1.0,0.5019608,0.0,0.5019608]\n",
             "    sprite = \"sprites/level1/apple\"\n",
             "    numbers = [1,2,3]\n",
             "    weights = [0.5,0.25,0.0]\n",
             "    main = {\"name\":\"coin\",\"count\":4,\"at\":\"Root/B\"}\n",
             "    target = \"Root/B\"\n",
             "    peer = \"Root/B\"\n",
             "    path = [\"Root/B\",\"Root/A\",null]\n",
             "  object \"A\" active=false tag=\"Untagged\" layer=0\n",
             "    object \"Deep\" active=true",
             "      component Marker enabled=true\n",
         })
        EXPECT_NE(dump.find(line), std::string::npos) << "missing: " << line << "\n" << dump;
}

TEST_F(SceneLoaderTest, EnumsReadByNameOrNumber) {
    struct Case {
        const char* value;
        loadertest::Mood expected;
    };
    for (Case c : {Case{"\"Busy\"", loadertest::Mood::Busy}, Case{"5", loadertest::Mood::Late},
                   Case{"0", loadertest::Mood::Calm}, Case{"1.0", loadertest::Mood::Busy}}) {
        std::string json = std::string(R"({"name":"R","components":[{"type":"AllKinds","mood":)") +
                           c.value + "}]}";
        LoadedTree t = LoadTreeFromString(json, "enum.json");
        ASSERT_TRUE(t.ok()) << c.value << ": " << t.error;
        EXPECT_EQ(t.root->GetComponent<AllKinds>()->mood, c.expected) << c.value;
    }
}

TEST_F(SceneLoaderTest, InheritedFieldsAndTypeLookups) {
    LoadedTree t = LoadTreeFromString(
        R"({"name":"R","components":[{"type":"Derived","count":3,"extra":4},{"type":"Marker"}]})",
        "d.json");
    ASSERT_TRUE(t.ok()) << t.error;
    auto* d = t.root->GetComponent<loadertest::Derived>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count, 3);
    EXPECT_EQ(d->extra, 4);
    const ComponentType* type = TypeRegistry::TypeOf(*d);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "Derived");
    EXPECT_EQ(TypeRegistry::Find("Derived"), type);
    EXPECT_EQ(TypeRegistry::Find("Transform"), nullptr);
    EXPECT_EQ(TypeRegistry::TypeOf(*t.root->transform()), nullptr);
}

// Every kind of bad content names the file, the object path and the field.
TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndField) {
    struct Case {
        const char* lamp;  // the Lamp object under Root
        const char* message;
    };
    const Case cases[] = {
        {R"({"name":"Lamp","components":[{"type":"AllKinds","speed":"abc"}]})",
         R"(Sandbox.json: Root/Lamp: AllKinds.speed: expected a number, got "abc")"},
        {R"({"name":"Lamp","components":[{"type":"Nope"}]})",
         R"(Sandbox.json: Root/Lamp: unknown component type "Nope")"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","sped":1}]})",
         "Sandbox.json: Root/Lamp: AllKinds.sped: unknown field"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","mood":"Angry"}]})",
         R"(Sandbox.json: Root/Lamp: AllKinds.mood: bad Mood value "Angry" (expected Calm, Busy or Late))"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","mood":3}]})",
         "Sandbox.json: Root/Lamp: AllKinds.mood: bad Mood value 3"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","target":"Root/Nowhere"}]})",
         R"(Sandbox.json: Root/Lamp: AllKinds.target: dangling reference "Root/Nowhere")"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","peer":"Root"}]})",
         R"(Sandbox.json: Root/Lamp: AllKinds.peer: dangling reference "Root" (the object has no AllKinds))"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","spawns":[{},{"count":"x"}]}]})",
         R"(Sandbox.json: Root/Lamp: AllKinds.spawns[1].count: expected an integer, got "x")"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","main":{"cnt":1}}]})",
         "Sandbox.json: Root/Lamp: AllKinds.main.cnt: unknown field of Spawn"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","count":3000000000}]})",
         "Sandbox.json: Root/Lamp: AllKinds.count: 3000000000 is out of range for an int"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","flag":1}]})",
         "Sandbox.json: Root/Lamp: AllKinds.flag: expected true or false, got 1"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","weights":[1,2,3,4]}]})",
         "Sandbox.json: Root/Lamp: AllKinds.weights: expected at most 3 items, got 4"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","tint":"red"}]})",
         "Sandbox.json: Root/Lamp: AllKinds.tint: expected a colour"},
        {R"({"name":"Lamp","components":[{"type":"AllKinds","target":5}]})",
         "Sandbox.json: Root/Lamp: AllKinds.target: expected an object path, got 5"},
        {R"({"name":"Lamp","colour":"red"})", "Sandbox.json: Root/Lamp: colour: unknown key"},
        {R"({"name":"Lamp","transform":{"position":[1,"y"]}})",
         R"(Sandbox.json: Root/Lamp: transform.position[1]: expected a number, got "y")"},
        {R"({"name":"Lamp","layer":"UI"})",
         R"(Sandbox.json: Root/Lamp: layer: expected an integer, got "UI")"},
        {R"({"name":"Lamp","components":[{"enabled":true}]})",
         R"(Sandbox.json: Root/Lamp: a component needs "type")"},
        {R"(5)", "Sandbox.json: Root: a child must be an object, got 5"},
    };
    for (const Case& c : cases) {
        std::string json = std::string(R"({"name":"Root","children":[)") + c.lamp + "]}";
        LoadedTree t = LoadTreeFromString(json, "Sandbox.json");
        EXPECT_FALSE(t.ok()) << c.lamp;
        EXPECT_EQ(t.root, nullptr);
        EXPECT_NE(t.error.find(c.message), std::string::npos)
            << "expected: " << c.message << "\ngot: " << t.error;
    }
}

TEST_F(SceneLoaderTest, MalformedFilesAreReportedNotThrown) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "Root",)", "bad.json: invalid JSON: parse error at line 1"},
        {R"([1, 2])", "bad.json: expected an object or {\"objects\": [...]}"},
        {R"({"objects": {"name": "A"}})", "bad.json: \"objects\" must be a list of objects"},
        {R"({"objects": [], "extra": 1})", "bad.json: unknown key \"extra\" in a scene file"},
        {R"({"objects": [{"name":"A"},{"name":"B"}]})",
         "bad.json: a template must hold exactly one root object, found 2"},
    };
    for (const Case& c : cases) {
        LoadedTree t = LoadTreeFromString(c.json, "bad.json");
        EXPECT_FALSE(t.ok()) << c.json;
        EXPECT_NE(t.error.find(c.message), std::string::npos)
            << "expected: " << c.message << "\ngot: " << t.error;
    }
    // Nesting far beyond any real content is refused rather than recursed into.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += R"({"name":"n","children":[)";
    deep += "{}";
    for (int i = 0; i < 300; ++i)
        deep += "]}";
    LoadedTree t = LoadTreeFromString(deep, "deep.json");
    EXPECT_NE(t.error.find("nested deeper than"), std::string::npos) << t.error;
}

TEST_F(SceneLoaderTest, AllErrorsOfAFileAreListed) {
    LoadedTree t = LoadTreeFromString(
        R"({"name":"R","components":[{"type":"AllKinds","speed":"x","target":"R/None"},{"type":"Gone"}]})",
        "m.json");
    EXPECT_NE(t.error.find("m.json: R: AllKinds.speed: expected a number"), std::string::npos)
        << t.error;
    EXPECT_NE(t.error.find("m.json: R: unknown component type \"Gone\""), std::string::npos)
        << t.error;
}

TEST_F(SceneLoaderTest, SceneRootsJoinTheWorldInFileOrderAndReferAcrossRoots) {
    LoadedScene s = LoadSceneFromString(R"({"objects":[
        {"name":"First","components":[{"type":"AllKinds","target":"Second/Child"}]},
        {"name":"Second","children":[{"name":"Child"}]},
        {"name":"Sleeping","active":false,"components":[{"type":"AllKinds"}]}]})",
                                        "scene.json");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(world.roots().size(), 3u);
    EXPECT_EQ(world.roots()[0]->name(), "First");
    EXPECT_EQ(world.roots()[1]->name(), "Second");
    EXPECT_EQ(world.roots()[2]->name(), "Sleeping");
    EXPECT_EQ(s.roots[0], world.roots()[0].get());
    EXPECT_TRUE(s.roots[0]->activeInHierarchy());
    EXPECT_FALSE(s.roots[2]->activeInHierarchy());
    // Awake/OnEnable ran at adoption for the active root only.
    EXPECT_EQ(loadertest::g_awakes, 1);
    EXPECT_EQ(loadertest::g_enables, 1);
    EXPECT_EQ(s.roots[0]->GetComponent<AllKinds>()->target.get(), s.roots[1]->children()[0].get());
    // The dump of several roots keeps references between them as in-file paths.
    std::string dump = DumpTrees({s.roots[0], s.roots[1]});
    EXPECT_NE(dump.find("target = \"Second/Child\""), std::string::npos) << dump;
    // Dumped alone, the same reference points outside the tree.
    EXPECT_NE(DumpTree(*s.roots[0]).find("target = \"/Second/Child\""), std::string::npos);
}

TEST_F(SceneLoaderTest, RejectedSceneLeavesTheWorldUntouched) {
    GameObject::Create("Existing");
    LoadedScene s = LoadSceneFromString(R"({"objects":[
        {"name":"Good","components":[{"type":"AllKinds"}]},
        {"name":"Bad","components":[{"type":"AllKinds","peer":"Good/Missing"}]}]})",
                                        "scene.json");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.roots.empty());
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name(), "Existing");
    EXPECT_EQ(loadertest::g_awakes, 0);
    world.Run(2);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(SceneLoaderTest, FilesLoadAndDumpFromDisk) {
    engine::testing::TempFolder tmp;
    const std::filesystem::path& dir = tmp.path();
    auto good = dir / "Good.json";
    auto bad = dir / "Bad.json";
    std::ofstream(good) << R"({"name":"Root","components":[{"type":"AllKinds","count":42}]})";
    std::ofstream(bad) << R"({"name":"Root","components":[{"type":"AllKinds","count":"many"}]})";

    LoadedTree t = LoadTreeFromFile(good);
    ASSERT_TRUE(t.ok()) << t.error;
    EXPECT_EQ(t.root->GetComponent<AllKinds>()->count, 42);

    std::ostringstream out, err;
    EXPECT_EQ(DumpFile(good, out, err), 0);
    EXPECT_NE(out.str().find("    count = 42\n"), std::string::npos) << out.str();
    EXPECT_TRUE(err.str().empty());

    std::ostringstream out2, err2;
    EXPECT_EQ(DumpFile(bad, out2, err2), 1);
    EXPECT_NE(err2.str().find("Bad.json: Root: AllKinds.count: expected an integer, got \"many\""),
              std::string::npos)
        << err2.str();
    EXPECT_TRUE(out2.str().empty());

    LoadedScene missing = LoadSceneFromFile(dir / "Missing.json");
    EXPECT_NE(missing.error.find("Missing.json: cannot read the file"), std::string::npos)
        << missing.error;
}

// The --dump command runs before any world exists.
TEST(SceneLoaderDumpTest, DumpFileWorksWithoutAWorld) {
    ASSERT_EQ(World::current(), nullptr);
    engine::testing::TempFolder tmp;
    const std::filesystem::path file = tmp / "dump.json";
    std::ofstream(file)
        << R"({"objects":[{"name":"A","components":[{"type":"AllKinds","target":"B"}]},{"name":"B"}]})";
    std::ostringstream out, err;
    EXPECT_EQ(DumpFile(file, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("object \"B\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("target = \"B\""), std::string::npos) << out.str();
    EXPECT_EQ(World::current(), nullptr);
}

}  // namespace

// --- pieces ------------------------------------------------------------------------------------

class ScenePieceTest : public SceneLoaderTest {
  protected:
    // Writes content/<id>.json inside the test's own folder.
    void Piece(const std::string& id, const std::string& json) {
        const std::filesystem::path file = tmp / (id + ".json");
        std::filesystem::create_directories(file.parent_path());
        engine::testing::WriteText(file, json);
    }
    LoadedTree Load(const std::string& json) {
        return LoadTreeFromString(json, "Scene.json", LoadOptions{tmp.path()});
    }
    engine::testing::TempFolder tmp;
};

TEST_F(ScenePieceTest, UsesAssembleThePieceWithTheirOverrides) {
    // A slot with a label and a badge. References in a piece are paths in the assembled tree,
    // as if the piece were written out in place.
    Piece("pieces/Slot", R"({"name": "Slot", "tag": "Slot",
        "transform": {"position": [1, 2, 0], "scale": [2, 2, 1]},
        "components": [{"type": "AllKinds", "count": 1, "label": "slot", "path": ["Root", "Root/Day1"]}],
        "children": [
          {"name": "Label", "components": [{"type": "AllKinds", "label": "?"}, {"type": "AllKinds", "label": "second"}]},
          {"name": "Badge", "active": false, "children": [{"prefab": "pieces/Star"}]}]})");
    Piece("pieces/Star", R"({"name": "Star", "components": [{"type": "AllKinds", "speed": 3}]})");
    LoadedTree t = Load(R"({"name": "Root", "children": [
        {"prefab": "pieces/Slot", "name": "Day1",
         "transform": {"position": [5, 6, 0]},
         "components": [{"type": "AllKinds", "count": 10, "path": ["Root/Day2/Label"]}],
         "overrides": {
           "Label": {"components": [{"type": "AllKinds"}, {"type": "AllKinds", "label": "one"}]},
           "Badge": {"active": true, "addComponents": [{"type": "Marker"}],
                     "addChildren": [{"name": "Extra", "components": [{"type": "AllKinds", "peer": "Root/Day1/Badge/Big"}]}]},
           "Badge/Star": {"name": "Big", "components": [{"type": "AllKinds", "target": "Root/Day2"}]}}},
        {"prefab": "pieces/Slot", "name": "Day2", "tag": "Other"}]})");
    ASSERT_TRUE(t.ok()) << t.error;
    Transform* root = t.root->transform();
    GameObject* day1 = root->Find("Day1")->gameObject();
    GameObject* day2 = root->Find("Day2")->gameObject();

    // The root keeps what the use leaves alone and takes what it sets.
    EXPECT_EQ(day1->tag(), "Slot");
    EXPECT_EQ(day2->tag(), "Other");
    EXPECT_EQ(day1->transform()->localPosition(), (Vector3{5, 6, 0}));
    EXPECT_EQ(day1->transform()->localScale(), (Vector3{2, 2, 1}));
    const AllKinds* k1 = day1->GetComponent<AllKinds>();
    EXPECT_EQ(k1->count, 10);
    EXPECT_EQ(k1->label, "slot");
    // A list set by the use replaces the piece's list, references included.
    ASSERT_EQ(k1->path.size(), 1u);
    EXPECT_EQ(k1->path[0].get(), day2->transform()->Find("Label"));

    // A named child: the second entry of a type lands on the second component of that type.
    auto labels = day1->transform()->Find("Label")->gameObject()->GetComponents<AllKinds>();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->label, "?");
    EXPECT_EQ(labels[1]->label, "one");

    // Added components and children come after the piece's; a nested piece is renamed by the
    // path the piece shows, and references reach across uses.
    GameObject* badge = day1->transform()->Find("Badge")->gameObject();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_NE(badge->GetComponent<loadertest::Marker>(), nullptr);
    ASSERT_EQ(badge->children().size(), 2u);
    GameObject* big = badge->children()[0].get();
    EXPECT_EQ(big->name(), "Big");
    EXPECT_EQ(big->GetComponent<AllKinds>()->speed, 3);
    EXPECT_EQ(big->GetComponent<AllKinds>()->target.get(), day2);
    EXPECT_EQ(badge->children()[1]->name(), "Extra");
    EXPECT_EQ(badge->children()[1]->GetComponent<AllKinds>()->peer.get(),
              big->GetComponent<AllKinds>());

    // The second use got none of the first one's overrides.
    EXPECT_EQ(day2->transform()->localPosition(), (Vector3{1, 2, 0}));
    const AllKinds* k2 = day2->GetComponent<AllKinds>();
    EXPECT_EQ(k2->count, 1);
    ASSERT_EQ(k2->path.size(), 2u);
    EXPECT_EQ(k2->path[1].get(), day1->transform());
    GameObject* badge2 = day2->transform()->Find("Badge")->gameObject();
    EXPECT_FALSE(badge2->activeSelf());
    EXPECT_EQ(badge2->GetComponent<loadertest::Marker>(), nullptr);
    ASSERT_EQ(badge2->children().size(), 1u);
    EXPECT_EQ(badge2->children()[0]->name(), "Star");

    // What is saved is the assembled tree, which loads without the pieces.
    LoadedTree again = LoadTreeFromString(SaveTreeToString(*t.root), "saved.json");
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(DumpTree(*again.root), DumpTree(*t.root));
}

TEST_F(ScenePieceTest, BadPiecesAndOverridesAreErrorsNamingFileAndObject) {
    Piece("pieces/Box", R"({"name": "Box", "components": [{"type": "AllKinds"}],
                            "children": [{"name": "Lid"}]})");
    Piece("pieces/Broken",
          R"({"name": "Broken", "components": [{"type": "AllKinds", "count": "x"}]})");
    Piece("pieces/Torn", R"({"name": )");
    Piece("pieces/Scene", R"({"objects": []})");
    Piece("pieces/A", R"({"name": "A", "children": [{"prefab": "pieces/B"}]})");
    Piece("pieces/B", R"({"name": "B", "children": [{"prefab": "pieces/A"}]})");
    Piece("pieces/Self", R"({"prefab": "pieces/Self"})");
    struct Case {
        const char* use;
        const char* message;
    };
    const Case cases[] = {
        {R"({"prefab": "pieces/Gone"})",
         "Scene.json: Root/pieces/Gone: prefab: pieces/Gone.json: cannot read the file"},
        {R"({"prefab": "../secret"})",
         R"(Scene.json: Root/../secret: prefab: "../secret" is not inside the content folder)"},
        {R"({"prefab": 4})", "Scene.json: Root/: prefab: expected the content id of a piece"},
        {R"({"prefab": "pieces/Torn", "name": "T"})",
         "Scene.json: Root/T: prefab: pieces/Torn.json: invalid JSON"},
        {R"({"prefab": "pieces/Scene", "name": "S"})",
         "Scene.json: Root/S: prefab: pieces/Scene.json: a piece holds one object, got a scene"},
        {R"({"prefab": "pieces/A"})",
         "pieces/B.json: Root/A/B/pieces/A: prefab: a cycle of pieces: pieces/A -> pieces/B -> "
         "pieces/A"},
        {R"({"prefab": "pieces/Self"})",
         "pieces/Self.json: Root/pieces/Self: prefab: a cycle of pieces: pieces/Self -> "
         "pieces/Self"},
        {R"({"prefab": "pieces/Box", "overrides": {"Lid/Knob": {"active": false}}})",
         R"(Scene.json: Root/Box: overrides."Lid/Knob": the piece pieces/Box has no object at that path)"},
        {R"({"prefab": "pieces/Box", "overrides": {"Lid": {"components": [{"type": "AllKinds"}]}}})",
         "Scene.json: Root/Box/Lid: components: overrides AllKinds, which the object does not "
         "have"},
        {R"({"prefab": "pieces/Box", "components": [{"type": "Nope"}]})",
         R"(Scene.json: Root/Box: components[0]: unknown component type "Nope")"},
        {R"({"prefab": "pieces/Box", "components": [{"type": "AllKinds", "colour": 1}]})",
         "Scene.json: Root/Box: AllKinds.colour: unknown field"},
        {R"({"prefab": "pieces/Box", "components": [{"type": "AllKinds", "count": "many"}]})",
         R"(Scene.json: Root/Box: AllKinds.count: expected an integer, got "many")"},
        {R"({"prefab": "pieces/Box", "components": [{"type": "AllKinds", "target": "Root/None"}]})",
         R"(Scene.json: Root/Box: AllKinds.target: dangling reference "Root/None")"},
        {R"({"prefab": "pieces/Broken"})",
         R"(pieces/Broken.json: Root/Broken: AllKinds.count: expected an integer, got "x")"},
        {R"({"prefab": "pieces/Box", "children": []})",
         R"(Scene.json: Root/Box: children: an object made from a piece adds children with "addChildren")"},
        {R"({"prefab": "pieces/Box", "overrides": {"Lid": {"colour": 1}}})",
         R"(Scene.json: Root/Box: overrides."Lid".colour: unknown key)"},
        {R"({"prefab": "pieces/Box", "overrides": {"Lid": 3}})",
         R"(Scene.json: Root/Box: overrides."Lid": expected an object, got 3)"},
    };
    for (const Case& c : cases) {
        LoadedTree t = Load(std::string(R"({"name": "Root", "children": [)") + c.use + "]}");
        EXPECT_FALSE(t.ok()) << c.use;
        EXPECT_EQ(t.root, nullptr);
        EXPECT_NE(t.error.find(c.message), std::string::npos)
            << "expected: " << c.message << "\ngot: " << t.error;
    }
}

TEST_F(ScenePieceTest, DeepChainsAndGeometricGrowthAreRefused) {
    // A chain of pieces each wrapping the next, longer than any real scene nests.
    for (int i = 0; i < 20; ++i)
        Piece("chain/" + std::to_string(i), R"({"name": "L", "children": [{"prefab": "chain/)" +
                                                std::to_string(i + 1) + R"("}]})");
    Piece("chain/20", R"({"name": "End"})");
    LoadedTree deep = Load(R"({"prefab": "chain/0"})");
    EXPECT_NE(deep.error.find("prefab: pieces are nested deeper than 16 levels"), std::string::npos)
        << deep.error;

    // Ten uses of ten uses of ... would build a million objects from a few small files.
    Piece("grow/0", R"({"name": "Leaf"})");
    for (int i = 1; i <= 6; ++i) {
        std::string kids;
        for (int k = 0; k < 10; ++k)
            kids +=
                std::string(k ? "," : "") + R"({"prefab": "grow/)" + std::to_string(i - 1) + "\"}";
        Piece("grow/" + std::to_string(i), R"({"name": "N", "children": [)" + kids + "]}");
    }
    LoadedTree wide = Load(R"({"prefab": "grow/6"})");
    EXPECT_FALSE(wide.ok());
    EXPECT_NE(wide.error.find("the file uses more than 10000 pieces"), std::string::npos)
        << wide.error.substr(0, 500);
}

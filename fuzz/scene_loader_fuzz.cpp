// libFuzzer target: the scene and template loader on any text, and the writer on every tree the
// loader accepts (what it writes must load again and write the same text). A few pieces sit in a
// scratch content folder, so inputs can use them, override them and chain them into cycles.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "scene loader fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

engine::LoadOptions g_pieces;

void WritePiece(const std::string& id, const char* json) {
    const std::filesystem::path file = g_pieces.contentRoot / (id + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input would print its error; the fuzzer only needs the verdict.
    engine::Log::SetConsoleEnabled(false);
    char dir[] = "/tmp/pw-scene-fuzz-XXXXXX";
    if (!mkdtemp(dir)) Fault("cannot make the scratch content folder", dir);
    g_pieces.contentRoot = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_pieces.contentRoot, ec);
    });
    WritePiece("p/a", R"({"name":"A","children":[{"name":"B","children":[{"name":"C"}]}]})");
    WritePiece("p/b", R"({"prefab":"p/a","name":"V","overrides":{"B":{"name":"D"}}})");
    WritePiece("p/c", R"({"name":"L","children":[{"prefab":"p/a"},{"prefab":"p/b"}]})");
    WritePiece("p/loop", R"({"name":"Q","children":[{"prefab":"p/loop"}]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    // A scene file with several roots: loading must never crash, whatever it holds.
    (void)engine::LoadObjectsFromString(text, "fuzz.json", g_pieces);

    engine::LoadedTree first = engine::LoadTreeFromString(text, "fuzz.json", g_pieces);
    if (!first.ok()) return 0;
    const std::string written = engine::SaveTreeToString(*first.root);
    engine::LoadedTree second = engine::LoadTreeFromString(written, "written.json");
    if (!second.ok()) Fault("a written tree does not load again:", second.error + "\n" + written);
    const std::string rewritten = engine::SaveTreeToString(*second.root);
    if (rewritten != written) Fault("the second write differs:", written + "\n---\n" + rewritten);
    return 0;
}

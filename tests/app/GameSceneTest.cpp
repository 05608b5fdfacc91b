// The game's scene as its files assemble it: panels and pieces give exactly the tree the
// recorded dump lists, so splitting or reshaping the files cannot change the game unnoticed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/core/Content.h"
#include "engine/serialize/Dump.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GameSceneTest, AssembledSceneMatchesTheRecordedDump) {
    std::ostringstream out, err;
    ASSERT_EQ(engine::DumpFile(engine::Content::Path("scenes/Game.json"), out, err), 0)
        << err.str();
    const std::string recorded =
        ReadText(std::filesystem::path(PW_SOURCE_DIR) / "tests/app/GameScene.dump");
    ASSERT_FALSE(recorded.empty()) << "tests/app/GameScene.dump is missing";
    if (out.str() == recorded) return;
    // Point at the first line that differs rather than printing two 5,000-line texts.
    std::istringstream a(out.str()), b(recorded);
    std::string la, lb;
    int line = 1;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb)
        ++line;
    ADD_FAILURE() << "the assembled scene differs from tests/app/GameScene.dump at line " << line
                  << ":\n  now:      " << la << "\n  recorded: " << lb
                  << "\nIf the change is meant, record it again with\n"
                     "  build/dev/puzzlewink --dump scenes/Game.json > tests/app/GameScene.dump";
}

}  // namespace

// Where the game's content folder (scenes, templates, sprites, tables) is found.
#pragma once

#include <filesystem>

namespace engine {

class Content {
  public:
    // The content root: PUZZLEWINK_CONTENT if set, else "content" beside the executable's folder,
    // else the source tree's content folder the build was configured with.
    static const std::filesystem::path& Root();
    static std::filesystem::path Path(const std::filesystem::path& relative) {
        return Root() / relative;
    }
    // The folder of files baked by the build (sprites as PNG).
    static const std::filesystem::path& BuildRoot();
    static void SetRoot(const std::filesystem::path& root);
};

}  // namespace engine

// Where the game's content folder (scenes, templates, sprites, tables) is found.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Content {
  public:
    // The content root: PUZZLEWINK_CONTENT if set, else "content" beside the executable's folder,
    // else the source tree's content folder the build was configured with.
    static const std::filesystem::path& Root();
    static std::filesystem::path Path(const std::filesystem::path& relative) {
        return Root() / relative;
    }
    // Content ids are relative paths inside the content folder: an absolute path or a ".." part
    // could reach any file on the machine, so loaders refuse such ids.
    static bool IsSafeId(std::string_view id) {
        const std::filesystem::path p{std::string(id)};
        if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
        for (const auto& part : p)
            if (part == "..") return false;
        return true;
    }
    // Whether `file` really lies inside the content folder once links are resolved. Links
    // between the content's own files are fine; one leading out of the folder (to any file of
    // the machine) is refused with a warning naming it. A file that does not exist passes: the
    // reader reports it missing in its own words.
    static bool Inside(const std::filesystem::path& file);
    // The folder of files baked by the build (sprites as PNG).
    static const std::filesystem::path& BuildRoot();
    static void SetRoot(const std::filesystem::path& root);
};

}  // namespace engine

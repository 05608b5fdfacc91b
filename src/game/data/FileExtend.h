// File utility of the game: the save file in the persistent data folder, file removal, and
// background loads from the built-in resources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/sequence/Sequence.h"
#include "game/data/GameData.h"

// Result of file and load operations. The numbers are fixed.
enum class FileStatus : std::int32_t {
    Fail = -1,
    Download = 0,
    Success = 1,
    TimeOut = 2,
    NoInternet = 3,
    NotFound = 4,
    Exception = 5,
};

class FileExtend {
  public:
    // Extension of save files.
    static constexpr std::string_view kSaveExtension = ".gd";
    // Suffix of a save file that could not be read, moved aside: "GameData.gd.bad", then
    // "GameData.gd.bad.1", ".2"... so an older damaged save is never overwritten.
    static constexpr std::string_view kDamagedSuffix = ".bad";
    // Saves are a few megabytes at most; a larger file is damage, refused before it is read.
    static constexpr std::uint64_t kMaxSaveBytes = 64ull << 20;

    // The persistent data folder joined with `fileName`.
    static std::filesystem::path FileNameToPath(std::string_view fileName);

    // Writes `data` as an MS-NRBF object graph to "<fileName>.gd". The new file replaces the old
    // one in a single step, so a crash leaves either the old or the new save, never a torn one.
    // A damaged save that LoadData could not move aside is not written over (it is moved aside
    // first when that works now). Failures are logged only.
    static void SaveData(std::string_view fileName, const GameData& data);
    // The writing half of SaveData, for bytes already encoded (same file, same log lines).
    static void SaveBytes(std::string_view fileName, std::span<const std::uint8_t> bytes);

    // Reads "<fileName>.gd". Null when the file is missing (a warning) or cannot be read as a
    // GameData graph (an error; the file is renamed to the first free "<name>.gd.bad[.N]").
    // Larger than kMaxSaveBytes, a symbolic link or not a regular file counts as damaged. A
    // file this user may not read is not damaged: it is left in place (an error says so) and
    // SaveData never writes over it.
    static std::unique_ptr<GameData> LoadData(std::string_view fileName);

    // Deletes the file at `path` if it exists; failures are logged.
    static void Delete(const std::filesystem::path& path);

    // Loads the built-in resource `fileName` ("tracks/theme") of kind T in the background and
    // calls `result` once: (asset, Success), or (null, NotFound) when no resource of that kind
    // has the name, or at once (null, Fail) for a kind the resources cannot hold. T is
    // engine::TextAsset, engine::AudioClip or engine::TextureAsset. Start it on a host:
    // StartSequence(DOLoadRes(...)).
    template <class T>
    static engine::Sequence DOLoadRes(std::function<void(std::shared_ptr<T>, FileStatus)> result,
                                      std::string fileName);
};

namespace file_extend_detail {
template <class T>
struct ResourceKindOf {
    static constexpr bool kSupported = false;
};
template <>
struct ResourceKindOf<engine::TextAsset> {
    static constexpr bool kSupported = true;
    static constexpr engine::ResourceKind kKind = engine::ResourceKind::Text;
    static std::shared_ptr<engine::TextAsset> From(const engine::ResourceRequest& r) {
        return r.text();
    }
};
template <>
struct ResourceKindOf<engine::AudioClip> {
    static constexpr bool kSupported = true;
    static constexpr engine::ResourceKind kKind = engine::ResourceKind::AudioClip;
    static std::shared_ptr<engine::AudioClip> From(const engine::ResourceRequest& r) {
        return r.audioClip();
    }
};
template <>
struct ResourceKindOf<engine::TextureAsset> {
    static constexpr bool kSupported = true;
    static constexpr engine::ResourceKind kKind = engine::ResourceKind::Texture;
    static std::shared_ptr<engine::TextureAsset> From(const engine::ResourceRequest& r) {
        return r.texture();
    }
};
}  // namespace file_extend_detail

template <class T>
engine::Sequence FileExtend::DOLoadRes(std::function<void(std::shared_ptr<T>, FileStatus)> result,
                                       std::string fileName) {
    using Kind = file_extend_detail::ResourceKindOf<T>;
    if constexpr (!Kind::kSupported) {
        if (result) result(nullptr, FileStatus::Fail);
        co_return;
    } else {
        std::shared_ptr<engine::ResourceRequest> request =
            engine::Resources::LoadAsync(Kind::kKind, fileName);
        co_await engine::WaitFor{*request};  // checked once per frame
        std::shared_ptr<T> asset = Kind::From(*request);
        if (!result) co_return;
        if (asset)
            result(std::move(asset), FileStatus::Success);
        else
            result(nullptr, FileStatus::NotFound);
    }
}

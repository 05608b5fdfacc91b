// The save file's write, read and removal, with their log lines.
#include "game/data/FileExtend.h"

#include <ctime>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "game/data/GameDataCodec.h"

namespace {
// Local date and time as "MM/dd/yyyy HH:mm:ss".
std::string LocalDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

// Saves that could not be read and could not be moved aside either: the next save must not
// write a fresh player over them.
struct DamagedSaves {
    std::mutex mutex;
    std::set<std::filesystem::path> inPlace;
    // Saves this user may not read: not damaged, so never moved, and never written over.
    std::set<std::filesystem::path> unreadable;
};

DamagedSaves& Damaged() {
    static DamagedSaves state;
    return state;
}

void ForgetDamagedSaves() {
    std::lock_guard lock(Damaged().mutex);
    Damaged().inPlace.clear();
    Damaged().unreadable.clear();
}
[[maybe_unused]] const bool kResetRegistered =
    (engine::RegisterStaticReset(&ForgetDamagedSaves), true);

// Moves an unreadable save out of the way, so the next save neither overwrites it nor is
// refused. Returns false when it stays in place (it is then protected from being written over).
bool KeepDamagedSave(const std::filesystem::path& path) {
    engine::FileValue<std::filesystem::path> aside = engine::MoveAside(path);
    std::lock_guard lock(Damaged().mutex);
    if (aside) {
        Damaged().inPlace.erase(path);
        engine::Log::Warning("[LoadData] kept the damaged save as '" + aside.value.string() + "'");
        return true;
    }
    Damaged().inPlace.insert(path);
    engine::Log::Error("[LoadData] " + aside.error + "; the save will not be written over");
    return false;
}

// True when `path` holds a damaged save that is still in place and cannot be moved now, or a
// save that could not be read at all.
bool DamagedSaveBlocks(const std::filesystem::path& path) {
    std::error_code ec;
    {
        std::lock_guard lock(Damaged().mutex);
        if (Damaged().unreadable.contains(path)) {
            if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
            Damaged().unreadable.erase(path);
        }
        if (!Damaged().inPlace.contains(path)) return false;
    }
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        std::lock_guard lock(Damaged().mutex);
        Damaged().inPlace.erase(path);
        return false;
    }
    return !KeepDamagedSave(path);
}
}  // namespace

std::filesystem::path FileExtend::FileNameToPath(std::string_view fileName) {
    return engine::DataFolder::Join(fileName);
}

void FileExtend::SaveData(std::string_view fileName, const GameData& data) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = GameDataCodec::Encode(data);
    } catch (const std::exception& e) {
        engine::Log::Error("[SaveData] Exception: " + std::string(fileName) + " " + e.what());
        return;
    }
    SaveBytes(fileName, bytes);
}

void FileExtend::SaveBytes(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    const std::string name(fileName);
    try {
        const std::filesystem::path path = FileNameToPath(name + std::string(kSaveExtension));
        if (DamagedSaveBlocks(path)) {
            engine::Log::Error("[SaveData] Exception: " + name +
                               " not saved: the save in its place could not be read and is "
                               "kept as it is");
            return;
        }
        std::error_code ec;
        const bool existed = std::filesystem::exists(path, ec);
        if (engine::FileResult r = engine::WriteFileAtomic(path, bytes); !r) {
            engine::Log::Error("[SaveData] Exception: " + name + " " + r.error);
            return;
        }
        if (existed)
            engine::Log::Info("[SaveData] Done: " + name + " " + LocalDateTime() + "\n" +
                              path.string());
        else
            engine::Log::Info("[SaveData] Done: " + name + "\n" + path.string());
    } catch (const std::exception& e) {
        engine::Log::Error("[SaveData] Exception: " + name + " " + e.what());
    }
}

std::unique_ptr<GameData> FileExtend::LoadData(std::string_view fileName) {
    const std::string name(fileName);
    std::filesystem::path path;
    try {
        path = FileNameToPath(name + std::string(kSaveExtension));
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            engine::Log::Warning("[LoadData] Error " + name + " NOT found");
            return nullptr;
        }
        // A link in place of the save is not followed: the game only reads what it wrote.
        engine::FileValue<engine::Bytes> file =
            engine::ReadFileBytes(path, {.maxBytes = kMaxSaveBytes, .followLinks = false});
        if (file.permissionDenied()) {
            engine::Log::Error("[LoadData]: Exception: " + name + " " + file.error +
                               "; the save is left as it is and will not be written over");
            std::lock_guard lock(Damaged().mutex);
            Damaged().unreadable.insert(path);
            return nullptr;
        }
        if (!file) throw std::runtime_error(file.error);
        std::unique_ptr<GameData> data = GameDataCodec::Decode(file.value);
        engine::Log::Info("[LoadData] Done: " + name);
        return data;
    } catch (const std::exception& e) {
        try {
            engine::Log::Error("[LoadData]: Exception: " + name + " " + e.what());
            if (!path.empty()) KeepDamagedSave(path);
        } catch (const std::exception&) {
            // Out of memory even for the messages: the save stays where it is, unprotected
            // only if the set above could not grow either.
        }
        return nullptr;
    }
}

void FileExtend::Delete(const std::filesystem::path& path) {
    if (engine::FileResult r = engine::RemoveFile(path); !r)
        engine::Log::Error("[WWWWHeper] + Delete: " + r.error);
}

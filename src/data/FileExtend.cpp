// The save file's write, read and removal, with their log lines.
#include "data/FileExtend.h"

#include <ctime>
#include <exception>
#include <system_error>

#include "data/GameDataCodec.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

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
    const std::filesystem::path path = FileNameToPath(name + std::string(kSaveExtension));
    try {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::Log::Warning("[LoadData] Error " + name + " NOT found");
            return nullptr;
        }
        engine::FileValue<engine::Bytes> file = engine::ReadFileBytes(path);
        if (!file) throw std::runtime_error(file.error);
        std::unique_ptr<GameData> data = GameDataCodec::Decode(file.value);
        engine::Log::Info("[LoadData] Done: " + name);
        return data;
    } catch (const std::exception& e) {
        engine::Log::Error("[LoadData]: Exception: " + name + " " + e.what());
        // Keep what was there for later recovery; the file itself stays until the next save.
        std::filesystem::path bad = path;
        bad += std::string(kDamagedSuffix);
        if (engine::FileResult r = engine::CopyFile(path, bad); !r)
            engine::Log::Warning("[LoadData] could not keep a copy of the damaged save: " +
                                 r.error);
        return nullptr;
    }
}

void FileExtend::Delete(const std::filesystem::path& path) {
    if (engine::FileResult r = engine::RemoveFile(path); !r)
        engine::Log::Error("[WWWWHeper] + Delete: " + r.error);
}

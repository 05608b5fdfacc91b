// A memory-backed data folder of its own for a fuzz target that reads data-folder files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace fuzz {

inline std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

// Creates the folder (in /dev/shm when there is one: saves flush to the disk) and points the
// data folder at it; removed when the fuzzer exits.
inline void MakeDataFolder(const char* name) {
    namespace fs = std::filesystem;
    engine::Log::SetConsoleEnabled(false);
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    Folder() = base / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::create_directories(Folder());
    engine::DataFolder::SetOverride(Folder());
    std::atexit([] {
        std::error_code e;
        fs::remove_all(Folder(), e);
    });
}

// Empties the folder and writes `data` as `file` in it; returns its path.
inline std::filesystem::path PutFile(const char* file, const uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec))
        fs::remove_all(entry, ec);
    const fs::path path = Folder() / file;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// A file is either accepted where it is or moved aside whole as "<file>.bad": never lost.
inline void CheckKeptOrMovedAside(const std::filesystem::path& file, std::size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool inPlace = fs::exists(file, ec);
    const fs::path aside = file.string() + ".bad";
    const bool movedAside = fs::exists(aside, ec);
    if (inPlace == movedAside) {
        std::fprintf(stderr, "fuzz: %s is %s\n", file.filename().c_str(),
                     inPlace ? "both in place and moved aside" : "gone");
        std::abort();
    }
    if (fs::file_size(inPlace ? file : aside, ec) != size) {
        std::fprintf(stderr, "fuzz: %s changed size\n", file.filename().c_str());
        std::abort();
    }
}

}  // namespace fuzz

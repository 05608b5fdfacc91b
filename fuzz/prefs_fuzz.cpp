// libFuzzer target: the preferences store reading any file as "prefs.json", and its round trip:
// a file it accepts is kept where it is, and what it then saves reads back to the same file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "prefs fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    // Memory-backed when possible: every save flushes to the disk.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_folder = base / ("pw-prefs-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_folder);
    engine::DataFolder::SetOverride(g_folder);
    std::atexit([] {
        std::error_code e;
        fs::remove_all(g_folder, e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_folder, ec))
        fs::remove_all(entry, ec);
    const fs::path file = g_folder / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Prefs::ResetForTests();
    (void)engine::Prefs::HasKey("");  // reads the file
    if (!fs::exists(file)) return 0;  // refused and moved aside: nothing to round-trip

    if (!engine::Prefs::Save()) Fault("an accepted file cannot be saved", "");
    const std::string written = Read(file);
    engine::Prefs::ResetForTests();
    (void)engine::Prefs::HasKey("");
    if (!fs::exists(file)) Fault("a saved file is refused:", written);
    if (!engine::Prefs::Save()) Fault("a saved file cannot be saved again", written);
    const std::string rewritten = Read(file);
    if (rewritten != written) Fault("the second save differs:", written + "\n---\n" + rewritten);
    engine::Prefs::ResetForTests();
    return 0;
}

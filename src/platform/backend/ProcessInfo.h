// Facts about the running program that only the platform knows.
#pragma once

#include <filesystem>

namespace engine {

// The folder of the running executable, or empty where there is none (a browser page).
std::filesystem::path ExecutableDir();

}  // namespace engine

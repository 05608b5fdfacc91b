// Opening an address with the desktop's launcher program ("xdg-open"), started without a shell.
#pragma once

#include <string>

namespace engine {

class DesktopLauncher {
  public:
    // Starts `program address` detached from the game (no shell, no zombie left behind). False
    // with the reason when the program cannot be started.
    static bool Launch(const std::string& program, const std::string& address, std::string& error);
    // Launch with the launcher set below (xdg-open unless changed).
    static bool Open(const std::string& address, std::string& error);
    // The program Open starts; empty restores xdg-open.
    static void SetProgram(std::string program);
};

}  // namespace engine

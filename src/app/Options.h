// Command-line options of the puzzlewink executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;  // --autoplay: play every stage with its recorded solution
    int frames = -1;        // -1: run until the window closes (headless: until the app quits)
    std::string scene;      // scene file; empty = the game's main scene
    std::string dumpFile;   // --dump: print a loaded tree and exit
    std::string dataDir;    // --data-dir: persistent data folder override
    std::string screenshotDir;
    int screenshotInterval = 60;    // frames between screenshots
    int width = 540, height = 960;  // window size in pixels
    bool help = false;

    // Services: the phone-SDK stand-ins (ads, analytics, remote configuration, notifications).
    bool offline = false;         // --offline: the device reports no network
    bool editor = false;          // --editor: the code paths meant for the desktop editor
    std::string ads;              // --ads: simulated ad behaviour, "fill=0.9,fail=0.05,..."
    std::string remoteConfigUrl;  // --remote-config: http:// address of the remote values
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is valid
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app

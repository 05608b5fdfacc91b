// Command-line options of the puzzlewink executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Window and screenshot sizes, pixels per side. The upper bound keeps a frame buffer (four bytes a
// pixel) at 256 MiB; a larger request is a typing error, not a screen.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;

struct Options {
    bool headless = false;
    bool autoplay = false;      // --autoplay: play every stage with its recorded solution
    std::string autoplayUntil;  // --autoplay-until STAGE: stop with STAGE opened, not played
    int frames = -1;            // -1: run until the window closes (headless: until the app quits)
    std::string scene;          // scene file; empty = the game's main scene
    std::string dumpFile;       // --dump: print a loaded tree and exit
    std::string dataDir;        // --data-dir: persistent data folder override
    std::string screenshotDir;
    int screenshotInterval = 60;    // frames between screenshots
    int width = 540, height = 960;  // window size in pixels
    bool help = false;
    bool verbose = false;  // --verbose: information lines on the terminal too, not only in the log
    bool debug = false;    // --debug: a test build, with the debug popup in the settings

    // Services: the phone-SDK stand-ins (ads, analytics, remote configuration, notifications).
    bool offline = false;         // --offline: the device reports no network
    bool editor = false;          // --editor: the code paths meant for the desktop editor
    std::string ads;              // --ads: simulated ad behaviour, "fill=0.9,fail=0.05,..."
    std::string remoteConfigUrl;  // --remote-config: http:// address of the remote values
    std::string language;         // --lang: start in this language (name or two-letter code)

    // Level tools: check the catalogue, or draw every level into one picture, then exit.
    bool lint = false;          // --lint
    long long monkeySeed = -1;  // --monkey SEED: the careless player with this seed (-1: none)
    double skill = -1;          // --skill S: with --monkey, a simulated player of skill 0..1
    int players = 0;            // --players N: N simulated players, one data folder each
    std::string outDir;         // --out DIR: where --players keeps the players' folders
    std::string contactSheet;   // --contact-sheet FILE.png
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is valid
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app

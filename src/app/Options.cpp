// Command-line parsing (CLI11): every flag is checked, a bad one is reported with the usage text.
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string_view>

#include "engine/sdk/AdSettings.h"
#include "engine/sdk/HttpGet.h"

namespace app {
namespace {

// More players than this is a typing error, not a test population.
constexpr int kMaxPlayers = 100000;

std::optional<int> ParseInt(const std::string& s, int min, int max = 0x7fffffff) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return std::nullopt;
    return v;
}

}  // namespace

std::string UsageText() {
    return "Usage: puzzlewink [options]\n"
           "  --headless            run without a window on a simulated clock\n"
           "  --autoplay            play every level with its recorded solution; exits non-zero\n"
           "                        when a level does not finish (fresh save, or an empty\n"
           "                        --data-dir)\n"
           "  --autoplay-until NAME with --autoplay: stop once every stage before NAME is\n"
           "                        finished, so the save opens NAME next\n"
           "  --frames N            run N frames and exit\n"
           "  --scene FILE          load this scene instead of the game's main scene\n"
           "  --data-dir DIR        keep saves, preferences and logs in DIR\n"
           "  --screenshot DIR      write a PNG of the frame every --shot-every frames into DIR\n"
           "  --shot-every N        frames between screenshots (default 60)\n"
           "  --size WxH            window size in pixels (default 540x960, at most 8192x8192)\n"
           "  --dump FILE           print the object tree of a scene or template file and exit\n"
           "  --verbose             show information lines on the terminal (the log file always\n"
           "                        has them)\n"
           "  --offline             the device reports no network (F9 switches it in the window)\n"
           "  --editor              run the code paths meant for the desktop editor\n"
           "  --ads SETTINGS        simulated ads, e.g. fill=0.9,fail=0.05,latency=1.5,seed=7\n"
           "                        (also countdown, thread, revenue)\n"
           "  --remote-config URL   fetch the remote values from this http:// or https://\n"
           "                        address\n"
           "  --lang NAME           start in this language and keep it as the player's choice\n"
           "                        (a name such as Vietnamese, or its code: vi)\n"
           "  --debug               a test build: the settings offer the debug popup\n"
           "  --lint                check every level of the catalogue; one line per problem\n"
           "  --monkey SEED         play like a careless player (random taps, drags, buttons,\n"
           "                        back key, ads, network) for --frames N; exits non-zero on\n"
           "                        the first error line or stuck state\n"
           "  --skill S             with --monkey: a simulated player instead, who follows the\n"
           "                        level's recorded solution with chance S (0 to 1) and\n"
           "                        guesses otherwise\n"
           "  --players N --out DIR run N simulated players (skill around --skill, default\n"
           "                        0.5), a few sessions each, one data folder each in DIR\n"
           "  --contact-sheet FILE  draw the first and the won frame of every level into FILE.png\n"
           "  --help                show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    CLI::App cli{"puzzlewink"};
    cli.set_help_flag();  // --help is ours, so its text and exit code stay the game's
    cli.allow_extras();   // unknown words are reported below in the game's own words
    cli.add_flag("--help,-h", o.help);
    cli.add_flag("--headless", o.headless);
    cli.add_flag("--autoplay", o.autoplay);
    cli.add_flag("--verbose", o.verbose);
    cli.add_flag("--debug", o.debug);
    cli.add_flag("--offline", o.offline);
    cli.add_flag("--editor", o.editor);
    cli.add_flag("--lint", o.lint);

    // Flags with a value take it as text and check it here, so each message names the flag and
    // says what it needs; a missing value and a value that is another flag both read as "".
    struct ValueFlag {
        const char* name;
        const char* needs;  // "--frames needs <this>" when the value is missing
        std::function<std::string(const std::string&)> apply;  // the error, or "" when applied
    };
    auto folder = [](const char* flag, std::string& into) {
        return [flag, &into](const std::string& v) -> std::string {
            // An empty folder would silently mean "the default" (the real home data folder,
            // or no screenshots at all): say so instead.
            if (v.empty()) return std::string(flag) + " needs a folder, got an empty name";
            into = v;
            return "";
        };
    };
    auto file = [](std::string& into) {
        return [&into](const std::string& v) -> std::string {
            into = v;
            return "";
        };
    };
    const ValueFlag valueFlags[] = {
        {"--frames", "a number of frames",
         [&](const std::string& v) -> std::string {
             auto n = ParseInt(v, 0);
             if (!n) return "--frames needs a whole number of frames >= 0, got '" + v + "'";
             o.frames = *n;
             return "";
         }},
        {"--shot-every", "a number of frames",
         [&](const std::string& v) -> std::string {
             auto n = ParseInt(v, 1);
             if (!n) return "--shot-every needs a whole number >= 1, got '" + v + "'";
             o.screenshotInterval = *n;
             return "";
         }},
        {"--size", "a size such as 540x960",
         [&](const std::string& v) -> std::string {
             const size_t x = v.find('x');
             std::optional<int> w, h;
             if (x != std::string::npos) {
                 w = ParseInt(v.substr(0, x), kMinWindowSide, kMaxWindowSide);
                 h = ParseInt(v.substr(x + 1), kMinWindowSide, kMaxWindowSide);
             }
             if (!w || !h)
                 return "--size needs WIDTHxHEIGHT between " + std::to_string(kMinWindowSide) +
                        "x" + std::to_string(kMinWindowSide) + " and " +
                        std::to_string(kMaxWindowSide) + "x" + std::to_string(kMaxWindowSide) +
                        ", got '" + v + "'";
             o.width = *w;
             o.height = *h;
             return "";
         }},
        {"--autoplay-until", "a stage name such as Level_6", file(o.autoplayUntil)},
        {"--monkey", "a seed (a whole number)",
         [&](const std::string& v) -> std::string {
             auto n = ParseInt(v, 0);
             if (!n) return "--monkey needs a seed, a whole number >= 0, got '" + v + "'";
             o.monkeySeed = *n;
             return "";
         }},
        {"--skill", "a skill between 0 and 1",
         [&](const std::string& v) -> std::string {
             // strtod: the browser build's library has no floating-point from_chars.
             char* end = nullptr;
             const double x = v.empty() ? -1 : std::strtod(v.c_str(), &end);
             if (!end || *end != '\0' || !(x >= 0 && x <= 1))
                 return "--skill needs a number from 0 to 1, got '" + v + "'";
             o.skill = x;
             return "";
         }},
        {"--players", "a number of players",
         [&](const std::string& v) -> std::string {
             auto n = ParseInt(v, 1, kMaxPlayers);
             if (!n)
                 return "--players needs a whole number from 1 to " + std::to_string(kMaxPlayers) +
                        ", got '" + v + "'";
             o.players = *n;
             return "";
         }},
        {"--out", "a folder", folder("--out", o.outDir)},
        {"--scene", "a file", file(o.scene)},
        {"--dump", "a file", file(o.dumpFile)},
        {"--data-dir", "a folder", folder("--data-dir", o.dataDir)},
        {"--screenshot", "a folder", folder("--screenshot", o.screenshotDir)},
        {"--ads", "a setting such as fill=0.9,fail=0.05,latency=1.5,seed=7",
         [&](const std::string& v) -> std::string {
             engine::sdk::AdSettings check;
             std::string why;
             if (!check.ApplyOverrides(v, why)) return "--ads: " + why;
             o.ads = v;
             return "";
         }},
        {"--lang", "a language such as Vietnamese or vi", file(o.language)},
        {"--remote-config", "an http:// or https:// address",
         [&](const std::string& v) -> std::string {
             std::string host, path, why;
             int port = 0;
             if (!engine::sdk::ParseHttpUrl(v, host, port, path, why))
                 return "--remote-config: " + why;
             o.remoteConfigUrl = v;
             return "";
         }},
        {"--contact-sheet", "a .png file",
         [&](const std::string& v) -> std::string {
             if (!v.ends_with(".png")) return "--contact-sheet needs a .png file, got '" + v + "'";
             o.contactSheet = v;
             return "";
         }},
    };
    std::vector<CLI::Option*> valueOptions;
    for (const ValueFlag& f : valueFlags)
        valueOptions.push_back(cli.add_option(f.name)->expected(0, 1)->multi_option_policy(
            CLI::MultiOptionPolicy::TakeLast));

    // The game takes its arguments in order, as given (CLI11 wants them last first).
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        r.error = e.what();
        return r;
    }
    for (size_t i = 0; i < std::size(valueFlags); ++i) {
        const CLI::Option* opt = valueOptions[i];
        if (opt->count() == 0) continue;
        const std::string& v = opt->results().back();
        r.error = v.empty() && valueFlags[i].needs != std::string_view("a folder")
                      ? std::string(valueFlags[i].name) + " needs " + valueFlags[i].needs
                      : valueFlags[i].apply(v);
        if (!r.error.empty()) return r;
    }
    if (!cli.remaining().empty()) r.error = "unknown option '" + cli.remaining().front() + "'";
    if (r.error.empty() && !o.autoplayUntil.empty() && !o.autoplay)
        r.error = "--autoplay-until needs --autoplay";
    if (r.error.empty() && o.skill >= 0 && o.monkeySeed < 0 && o.players == 0)
        r.error = "--skill needs --monkey SEED or --players N";
    if (r.error.empty() && o.players > 0 && o.outDir.empty())
        r.error = "--players needs --out DIR, the folder for the players' data";
    if (r.error.empty() && !o.outDir.empty() && o.players == 0) r.error = "--out needs --players N";
    if (r.error.empty() && o.players > 0 && (o.autoplay || o.lint || !o.dataDir.empty()))
        r.error = "--players runs on its own: drop --autoplay, --lint and --data-dir";
    return r;
}

}  // namespace app

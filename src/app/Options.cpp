// Command-line parsing: every flag is checked, a bad one is reported with the usage text.
#include "app/Options.h"

#include <charconv>

#include "engine/sdk/AdSettings.h"
#include "engine/sdk/HttpGet.h"

namespace app {
namespace {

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
           "  --remote-config URL   fetch the remote values from this http:// address\n"
           "  --lang NAME           start in this language and keep it as the player's choice\n"
           "                        (a name such as Vietnamese, or its code: vi)\n"
           "  --debug               a test build: the settings offer the debug popup\n"
           "  --lint                check every level of the catalogue; one line per problem\n"
           "  --contact-sheet FILE  draw the first and the won frame of every level into FILE.png\n"
           "  --help                show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                r.error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            auto v = value("a number of frames");
            if (!v) return r;
            auto n = ParseInt(*v, 0);
            if (!n) return {o, "--frames needs a whole number of frames >= 0, got '" + *v + "'"};
            o.frames = *n;
        } else if (a == "--shot-every") {
            auto v = value("a number of frames");
            if (!v) return r;
            auto n = ParseInt(*v, 1);
            if (!n) return {o, "--shot-every needs a whole number >= 1, got '" + *v + "'"};
            o.screenshotInterval = *n;
        } else if (a == "--size") {
            auto v = value("a size such as 540x960");
            if (!v) return r;
            size_t x = v->find('x');
            std::optional<int> w, h;
            if (x != std::string::npos) {
                w = ParseInt(v->substr(0, x), kMinWindowSide, kMaxWindowSide);
                h = ParseInt(v->substr(x + 1), kMinWindowSide, kMaxWindowSide);
            }
            if (!w || !h)
                return {o, "--size needs WIDTHxHEIGHT between " + std::to_string(kMinWindowSide) +
                               "x" + std::to_string(kMinWindowSide) + " and " +
                               std::to_string(kMaxWindowSide) + "x" +
                               std::to_string(kMaxWindowSide) + ", got '" + *v + "'"};
            o.width = *w;
            o.height = *h;
        } else if (a == "--scene" || a == "--dump" || a == "--data-dir" || a == "--screenshot") {
            auto v = value(a == "--data-dir" || a == "--screenshot" ? "a folder" : "a file");
            if (!v) return r;
            // An empty folder would silently mean "the default" (the real home data folder,
            // or no screenshots at all): say so instead.
            if (v->empty() && (a == "--data-dir" || a == "--screenshot"))
                return {o, a + " needs a folder, got an empty name"};
            if (a == "--scene") o.scene = *v;
            if (a == "--dump") o.dumpFile = *v;
            if (a == "--data-dir") o.dataDir = *v;
            if (a == "--screenshot") o.screenshotDir = *v;
        } else if (a == "--offline" || a == "--editor") {
            (a == "--offline" ? o.offline : o.editor) = true;
        } else if (a == "--ads") {
            auto v = value("a setting such as fill=0.9,fail=0.05,latency=1.5,seed=7");
            if (!v) return r;
            engine::sdk::AdSettings check;
            std::string why;
            if (!check.ApplyOverrides(*v, why)) return {o, "--ads: " + why};
            o.ads = *v;
        } else if (a == "--lang") {
            auto v = value("a language such as Vietnamese or vi");
            if (!v) return r;
            if (v->empty()) return {o, "--lang needs a language such as Vietnamese or vi"};
            o.language = *v;
        } else if (a == "--remote-config") {
            auto v = value("an http:// address");
            if (!v) return r;
            std::string host, path, why;
            int port = 0;
            if (!engine::sdk::ParseHttpUrl(*v, host, port, path, why))
                return {o, "--remote-config: " + why};
            o.remoteConfigUrl = *v;
        } else if (a == "--lint") {
            o.lint = true;
        } else if (a == "--contact-sheet") {
            auto v = value("a .png file");
            if (!v) return r;
            if (!v->ends_with(".png"))
                return {o, "--contact-sheet needs a .png file, got '" + *v + "'"};
            o.contactSheet = *v;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

}  // namespace app

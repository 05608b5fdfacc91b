// Pack fetching state: one fetch per pack at a time, failures logged and retried on request.
#include "engine/assets/ContentPacks.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

enum class PackState { Fetching, Installed, Failed };

struct State {
    ContentPacks::Fetcher fetcher;
    std::map<std::string, PackState> packs;
    // Bumped by SetFetcher, so a fetch started under an older fetcher cannot report into the
    // table of a newer one.
    std::shared_ptr<int> session = std::make_shared<int>(0);
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void ContentPacks::SetFetcher(Fetcher fetcher) {
    State& s = S();
    s.fetcher = std::move(fetcher);
    s.packs.clear();
    s.session = std::make_shared<int>(0);
}

bool ContentPacks::hasFetcher() {
    return static_cast<bool>(S().fetcher);
}

void ContentPacks::Request(const std::string& name) {
    State& s = S();
    // Pack names are plain names (a level's address): nothing that could name another place.
    if (!s.fetcher || name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return;
    auto it = s.packs.find(name);
    if (it != s.packs.end() && it->second != PackState::Failed) return;
    s.packs[name] = PackState::Fetching;
    std::weak_ptr<int> session = s.session;
    // Copied: the fetcher may call back at once, and the callback may replace the fetcher.
    Fetcher fetcher = s.fetcher;
    fetcher(name, [session, name](bool ok, const std::string& error) {
        if (session.expired()) return;
        S().packs[name] = ok ? PackState::Installed : PackState::Failed;
        if (ok) {
            // Sprites asked for before their pack came are placeholders: look them up again.
            SpriteRegistry::ForgetMissing();
        } else {
            Log::Error("[Packs] \"" + name + "\" could not be fetched (" + error +
                       "); what it holds shows as missing until it is asked for again");
        }
    });
}

bool ContentPacks::Settled(const std::string& name) {
    const State& s = S();
    if (!s.fetcher) return true;
    auto it = s.packs.find(name);
    return it == s.packs.end() || it->second != PackState::Fetching;
}

}  // namespace engine

// Content that arrives after start-up, in named packs. The browser build ships the pictures of
// each level in a pack of its own ("Level_7"), downloaded the first time the level is wanted, so
// the page starts with the first level's pictures only. Everywhere else all content is on disk:
// no fetcher is installed and every pack counts as settled at once.
//
//   ContentPacks::Request("Level_7");        // starts the download (once)
//   if (ContentPacks::Settled("Level_7"))    // installed, or failed: go on either way
//
// A failed pack is logged and counts as settled (what it held then shows as missing sprites);
// asking for it again fetches it again.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ContentPacks {
  public:
    // Reports the end of a fetch; may be called from outside a frame, never from another thread.
    using Done = std::function<void(bool ok, const std::string& error)>;
    // Fetches and installs pack `name` (its files land under the content and build folders),
    // then calls `done`. It calls `done(true, "")` for a name it has no pack for.
    using Fetcher = std::function<void(const std::string& name, Done done)>;

    // Installs the platform's fetcher; null goes back to "everything is on disk".
    static void SetFetcher(Fetcher fetcher);
    static bool hasFetcher();
    // Starts fetching `name` unless it is installed or on its way (a failed pack is fetched
    // again).
    static void Request(const std::string& name);
    // True when nothing more will arrive for `name`: installed, failed, or no fetcher.
    static bool Settled(const std::string& name);
};

}  // namespace engine

// The assembled game as a player meets it: the real game scene with the real adapters and the
// SDK stand-ins at their default settings (a desktop window's, so ads are drawn and wait for the
// close button), a fresh data folder, the simulated clock, and every action through the pointer
// at the screen position of a named object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../engine/storage/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {
class Backend;
class RenderSystem;
}  // namespace engine

namespace session_testing {

// One run of the game, started like the desktop window starts it (without a window: the
// off-screen back-end at the window's default size). Paths name objects as "Root/Child/..."; a
// name without a slash that is no root is searched for in the whole scene.
class PlayerSession {
  public:
    // Extra command-line flags (as the player could type them); none by default.
    explicit PlayerSession(const std::filesystem::path& dataFolder,
                           std::vector<std::string> flags = {});
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    engine::World& world() { return *world_; }

    // --- time ------------------------------------------------------------------------------
    void Frames(int count);
    // Runs frames for `seconds` of real (unscaled) time.
    void Advance(double seconds);
    // Runs frames until `done` holds, at most `seconds` of real time; false on timeout.
    bool WaitUntil(const std::function<bool()>& done, double seconds);
    // Waits until the object at `path` is active and its panel has finished moving in.
    bool WaitShown(const std::string& path, double seconds);

    // --- objects -----------------------------------------------------------------------------
    engine::GameObject* Find(const std::string& path) const;
    bool Active(const std::string& path) const;
    // The screen point a finger would touch (pixels, bottom-left origin): the centre of the
    // object's rectangle on the canvas, or of its collider's bounds in the world.
    std::optional<engine::Vector2> ScreenPoint(const std::string& path) const;
    std::optional<engine::Vector2> ScreenPoint(engine::GameObject* object) const;
    // "Root/Child/..." of whatever the UI would hand a press at `pixels`, or "" when no UI
    // element takes it (the press goes to the world).
    std::string UiAt(engine::Vector2 pixels) const;
    // The colour the player sees at a screen point in the last frame drawn.
    engine::Color PixelAt(engine::Vector2 pixels);
    // The text shown by the Text component of `path` ("" when none).
    std::string TextOf(const std::string& path) const;

    // --- the finger --------------------------------------------------------------------------
    // Presses and releases at the object's screen point. Fails (telling what is in the way)
    // when the object is missing, inactive, or covered by another UI element.
    ::testing::AssertionResult Tap(const std::string& path);
    // The same for an object in hand (clones share their names, so a path may not reach it).
    ::testing::AssertionResult Tap(engine::GameObject* object);
    // Presses and releases at a screen point, whatever is there.
    void TapAt(engine::Vector2 pixels);
    // The system's back action (Escape).
    void Back();
    // Through the start screens to the first level: the splash goes, and the daily reward that
    // opens by itself on a new day is closed by its close button.
    ::testing::AssertionResult ReachFirstLevel();
    // Plays the stage's recorded solution through the pointer, as the autoplay does.
    ::testing::AssertionResult PlaySolution(const std::string& stage);
    // From a win to the next level: waits for the victory popup, closes a win interstitial by
    // its close button, and presses next.
    ::testing::AssertionResult NextLevel();

    // --- the log -----------------------------------------------------------------------------
    const engine::LogCapture& log() const { return *log_; }
    bool LogHas(std::string_view text) const { return log_->Contains(text); }
    int LogCount(std::string_view text) const { return log_->Count(text); }

    // --- the data folder ---------------------------------------------------------------------
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // Ends this run and starts another on the same data folder. `quitSave`: the app closes
    // normally (quit callbacks, preferences written); otherwise the process dies, and only what
    // was already on disk survives.
    void Restart(bool quitSave);

  private:
    void Start();
    void Stop(bool quitSave);

    std::filesystem::path dataFolder_;
    std::vector<std::string> flags_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Backend> backend_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::RenderSystem> render_;
};

// A test with its own data folder and one session started in it.
class PlayerSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { game = std::make_unique<PlayerSession>(data.path(), Flags()); }
    void TearDown() override { game.reset(); }
    virtual std::vector<std::string> Flags() const { return {}; }

    engine::testing::TempFolder data;
    std::unique_ptr<PlayerSession> game;
};

}  // namespace session_testing

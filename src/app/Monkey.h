// The careless player (--monkey SEED): plays the assembled game as an impatient person does,
// through the normal input only: taps, drags, rubs and strokes anywhere over the picture and
// the interface, presses of whatever button is on screen (bulb, settings, language list, grid,
// map, daily reward...), the back key, ads closed at once, watched or tapped, the network
// switched off and on. It stops the run with a non-zero exit on the first error log line or
// stuck state, printing the seed, the frame and the last inputs; a crash or sanitizer report
// prints the same note on its way out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"

namespace app {

class MonkeyPlayer final : public engine::Behaviour {
  public:
    // Game seconds with no press taken by anything that reacts, outside ads, before the run
    // counts as stuck; the same bound holds a popup that never closes.
    static constexpr double kStuckSeconds = 60.0;
    // Real seconds after an ad closed by which the game must run and sound again.
    static constexpr double kAdRecoverySeconds = 3.0;
    static constexpr size_t kJournalLength = 20;

    std::uint32_t seed = 1;
    // Where the verdict goes (stderr unless replaced).
    std::function<void(const std::string&)> output;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool failed() const { return failed_; }
    // 0 when the run ended without a fault, 1 after one.
    int exitCode() const { return failed_ ? 1 : 0; }
    const std::string& failure() const { return failure_; }
    // Ends the run (the frame limit was reached): prints a one-line summary.
    void Finish();

  private:
    engine::Sequence Play();
    engine::Sequence Tap(engine::Vector2 at, const std::string& what);
    engine::Sequence Drag(std::vector<engine::Vector2> path, double seconds,
                          const std::string& what);
    engine::Sequence PlayWithAd();
    engine::Vector2 RandomPoint();
    engine::Vector2 RandomWorldTarget();
    // Notes an input in the journal (and the crash note).
    void Note(const std::string& what);
    // Whether a press at `pixels` reaches something that reacts to it.
    static bool Reacts(engine::Vector2 pixels);
    void Fail(const std::string& why);
    std::string Journal() const;
    void CheckHealth();

    engine::RandomStream random_{1};
    std::unique_ptr<engine::LogCapture> log_;
    size_t logSeen_ = 0;
    std::deque<std::string> journal_;
    int inputs_ = 0;
    double idleGameSeconds_ = 0;   // game seconds without a reacting press, outside ads
    double popupGameSeconds_ = 0;  // game seconds a popup has been open without a break
    bool adWasUp_ = false;
    double adClosedAt_ = -1;  // real seconds
    bool failed_ = false, finished_ = false;
    std::string failure_;
};

// Adds the monkey to the current world.
MonkeyPlayer* StartMonkey(std::uint32_t seed);

}  // namespace app

// The autoplay runner: plays every stage of the catalogue in order by feeding each level's
// recorded solution (content/levels/<stage>.solution.json) through the normal pointer input,
// prints one line per level and fails when a level does not finish in time. The solution format
// is described in app/Solution.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Solution.h"
#include "app/SolutionPlayer.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "game/foundation/EventDispatcher.h"

namespace app {

// Where an autoplay run keeps its data: a fresh temporary folder, or the --data-dir folder
// when it holds no save yet (an existing save is never touched).
struct AutoplayData {
    std::filesystem::path folder;
    bool temporary = false;  // made for this run and removed afterwards
    std::string error;       // non-empty: the run cannot start
};
AutoplayData PrepareAutoplayData(const std::string& dataDirOption);
void CleanUpAutoplayData(const AutoplayData& data);

class AutoplayRunner : public engine::Behaviour {
  public:
    // Real seconds a stage may take from InitLevel to FinishLevel.
    double levelTimeLimitSeconds = 60.0;
    // Non-empty: the run ends successfully when this stage comes next, before it is played.
    std::string stopBefore;
    // Where result lines go (stdout unless replaced).
    std::function<void(const std::string&)> output;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    bool done() const { return done_; }
    int finishedLevels() const { return finished_; }
    // 0 once every stage finished; 1 after a failure or while unfinished.
    int exitCode() const { return done_ && !failed_ ? 0 : 1; }
    // Ends the run if it has not ended yet (the app stopped early), reporting why.
    void Stop(const std::string& reason);

    void InitLevelHandler(const EventParam& payload);
    void InitLevelInfoHandler(const EventParam& payload);
    void FinishLevelHandler(const EventParam& payload);

  private:
    enum class Phase { WaitingForData, WaitingForLevel, Playing, Done };
    template <class F>
    void ForEachRegistration(F&& f);
    void OnDataLoaded();
    void Print(const std::string& line);
    void Fail(const std::string& line);
    void Succeed();
    // Ends the run when the stage to play next is `stopBefore`.
    bool StopsHere();
    // Taps the victory popup's next button once it is on screen.
    engine::Sequence PressNext();

    Phase phase_ = Phase::WaitingForData;
    double phaseStart_ = 0;  // real seconds
    int expectedIndex_ = 0;  // catalogue index of the stage to play next
    int stageCount_ = 0;
    int finished_ = 0;
    std::string currentName_;
    bool done_ = false;
    bool failed_ = false;
    engine::SequenceHandle playing_;  // pressing the victory popup's next button
    engine::Ref<SolutionPlayer> solver_;
};

// Adds the runner to the current world.
AutoplayRunner* StartAutoplay();

}  // namespace app

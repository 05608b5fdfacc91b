// The autoplay runner: recorded solutions fed through the pointer input, one line per level.
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "game/data/DataManager.h"
#include "game/data/FileExtend.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"

namespace app {
namespace {

using Json = nlohmann::json;

// One decimal, rounded by printf: 12.34 gives "12.3".
std::string Seconds1(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

// The flag is taken right after opening, so it tells whether the file could be opened. An empty
// file yields an empty string with ok set.
std::string ReadFile(const std::filesystem::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr const char* kVictoryNext = "UI/Victory/Card/Next";
// Real seconds after a win by which the HUD's win interstitial is up (it asks at 1.2 s).
constexpr double kWinInterstitialSeconds = 1.5;

}  // namespace

// Callers must look at the error before using the folder, since the folder is filled in even when
// an existing save is refused.
AutoplayData PrepareAutoplayData(const std::string& dataDirOption) {
    AutoplayData d;
    std::error_code ec;
    if (dataDirOption.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "puzzlewink-autoplay-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be
        // writable and afterwards holds the real folder name. The error code is tested first so
        // that nothing is created from a failed path lookup.
        if (ec || !::mkdtemp(pattern.data())) {
            d.error = "cannot make a temporary data folder for --autoplay";
            return d;
        }
        d.folder = pattern;
        d.temporary = true;
        return d;
    }
    d.folder = dataDirOption;
    const std::filesystem::path save =
        d.folder / (std::string(DataManager::kSaveName) + std::string(FileExtend::kSaveExtension));
    // Only the save file matters here. Other content in the folder is accepted, and a folder that
    // does not exist yet passes too.
    if (std::filesystem::exists(save, ec))
        d.error = "--autoplay starts from a fresh save, but " + d.folder.string() +
                  " already holds " + save.filename().string() +
                  "; give an empty --data-dir (the save is left as it is)";
    return d;
}

// Deletes only a folder made by PrepareAutoplayData; one named on the command line is left alone.
// Removal errors are dropped, as the run is already over.
void CleanUpAutoplayData(const AutoplayData& data) {
    if (!data.temporary || data.folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(data.folder, ec);
}

// The object is created in the current world, so a world must exist first. The pointer does not
// own the runner: use it only while that world lives.
AutoplayRunner* StartAutoplay() {
    return engine::GameObject::Create("AutoplayRunner")->AddComponent<AutoplayRunner>();
}

// One list serves both subscribing and unsubscribing, so the two cannot drift apart. Off receives
// a newly bound handler rather than the one given to On, so matching depends on the object and
// method bound here.
template <class F>
void AutoplayRunner::ForEachRegistration(F&& f) {
    f(EventID::InitLevel, EventHandler::Bind(this, &AutoplayRunner::InitLevelHandler));
    f(EventID::InitLevelInfo, EventHandler::Bind(this, &AutoplayRunner::InitLevelInfoHandler));
    f(EventID::FinishLevel, EventHandler::Bind(this, &AutoplayRunner::FinishLevelHandler));
}

void AutoplayRunner::Awake() {
    solver_ = gameObject()->AddComponent<SolutionPlayer>();
    DataManager::OnDataLoaded.Add(this, [this] { OnDataLoaded(); });
    phaseStart_ = engine::World::current()->unscaledTime();
}

void AutoplayRunner::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void AutoplayRunner::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void AutoplayRunner::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
}

void AutoplayRunner::Print(const std::string& line) {
    // A set output replaces the console entirely. On the console, endl flushes so each result
    // shows as soon as its level ends.
    if (output)
        output(line);
    else
        std::cout << line << std::endl;
}

void AutoplayRunner::OnDataLoaded() {
    if (done_) return;
    StagesAsset* stages = DataManager::stagesAsset();
    stageCount_ = stages ? static_cast<int>(stages->list.size()) : 0;
    if (stageCount_ == 0) {
        Fail("autoplay: the stage catalogue is empty");
        return;
    }
    if (!stopBefore.empty()) {
        bool known = false;
        for (int i = 0; i < stageCount_; ++i) {
            const StageData* stage = stages->StageStatus(i);
            known |= stage && stage->name == stopBefore;
        }
        if (!known) {
            Fail("autoplay: no stage is called '" + stopBefore + "'");
            return;
        }
        if (StopsHere()) return;
    }
    phase_ = Phase::WaitingForLevel;
    phaseStart_ = engine::World::current()->unscaledTime();
}

bool AutoplayRunner::StopsHere() {
    if (stopBefore.empty()) return false;
    StagesAsset* stages = DataManager::stagesAsset();
    const StageData* next = stages ? stages->StageStatus(expectedIndex_) : nullptr;
    if (!next || next->name != stopBefore) return false;
    Succeed();
    return true;
}

void AutoplayRunner::Update() {
    if (done_) return;
    if (solver_ && !solver_->error().empty()) {
        Fail(currentName_ + " did not finish: " + solver_->error());
        return;
    }
    const double now = engine::World::current()->unscaledTime();
    if (now - phaseStart_ <= levelTimeLimitSeconds) return;
    const std::string limit = Seconds1(levelTimeLimitSeconds) + " s";
    switch (phase_) {
        case Phase::WaitingForData:
            Fail("autoplay: the player data did not load within " + limit);
            break;
        case Phase::WaitingForLevel: {
            StagesAsset* stages = DataManager::stagesAsset();
            const StageData* stage = stages ? stages->StageStatus(expectedIndex_) : nullptr;
            Fail((stage ? stage->name : "stage " + std::to_string(expectedIndex_)) +
                 " did not finish: no level was shown within " + limit +
                 " (its template is missing or cannot be loaded)");
            break;
        }
        case Phase::Playing:
            Fail(currentName_ +
                 " did not finish: its recorded solution did not reach "
                 "FinishLevel within " +
                 limit);
            break;
        case Phase::Done:
            break;
    }
}

// Time spent on the victory popup is not charged to the next level: the wait starts again when the
// level is requested. In other phases the event changes nothing.
void AutoplayRunner::InitLevelHandler(const EventParam& /*payload*/) {
    if (done_ || phase_ != Phase::WaitingForLevel) return;
    phaseStart_ = engine::World::current()->unscaledTime();
}

void AutoplayRunner::InitLevelInfoHandler(const EventParam& payload) {
    if (done_ || phase_ == Phase::WaitingForData) return;
    const StageData* stage = DataManager::CurrentStage();
    const Level* level = payload.As<Level>();
    if (!stage || !level) {
        Fail("autoplay: a level was announced with no current stage");
        return;
    }
    if (phase_ == Phase::Playing) {
        Fail(currentName_ + " did not finish: " + stage->name + " was shown before it finished");
        return;
    }
    StagesAsset* stages = DataManager::stagesAsset();
    const StageData* expected = stages ? stages->StageStatus(expectedIndex_) : nullptr;
    if (!expected || stage->index != expectedIndex_) {
        Fail(stage->name + " was shown, but " +
             (expected ? expected->name : std::string("nothing")) + " comes next in the catalogue");
        return;
    }
    currentName_ = stage->name;
    const std::filesystem::path file = SolutionPath(currentName_);
    bool readOk = false;
    const std::string text = ReadFile(file, readOk);
    if (!readOk) {
        Fail(currentName_ + " did not finish: no recorded solution (" +
             engine::DisplayNameOf(file) + " not found)");
        return;
    }
    std::string error;
    std::optional<Solution> solution = ParseSolution(text, error);
    if (!solution) {
        Fail(currentName_ + " did not finish: bad recorded solution " +
             engine::DisplayNameOf(file) + ": " + error);
        return;
    }
    phase_ = Phase::Playing;
    phaseStart_ = engine::World::current()->unscaledTime();
    if (playing_.IsRunning()) StopSequence(playing_);
    if (!solver_) {
        Fail(currentName_ + " did not finish: the solution player is gone");
        return;
    }
    // The level's time runs from when the player can see it.
    solver_->started = [this] { phaseStart_ = engine::World::current()->unscaledTime(); };
    solver_->Play(std::move(*solution));
}

void AutoplayRunner::FinishLevelHandler(const EventParam& /*payload*/) {
    if (done_ || phase_ != Phase::Playing) return;
    const double elapsed = engine::World::current()->unscaledTime() - phaseStart_;
    Print(currentName_ + " finished in " + Seconds1(elapsed) + " s");
    ++finished_;
    ++expectedIndex_;
    if (solver_) solver_->Stop();
    if (expectedIndex_ >= stageCount_) {
        Succeed();
        return;
    }
    if (StopsHere()) return;
    phase_ = Phase::WaitingForLevel;
    phaseStart_ = engine::World::current()->unscaledTime();
    // The next level starts as the player starts it: from the victory popup.
    playing_ = StartSequence(PressNext());
}

void AutoplayRunner::Fail(const std::string& line) {
    if (done_) return;
    Print(line);
    failed_ = true;
    done_ = true;
    phase_ = Phase::Done;
    Print("autoplay: " + std::to_string(finished_) + " of " + std::to_string(stageCount_) +
          " levels finished");
    if (playing_.IsRunning()) StopSequence(playing_);
    if (solver_) solver_->Stop();
    engine::Application::Quit();
}

// Needs no StopSequence, since FinishLevelHandler has already stopped the playing sequence before
// calling it.
void AutoplayRunner::Succeed() {
    done_ = true;
    phase_ = Phase::Done;
    Print("autoplay: " + std::to_string(finished_) + " of " + std::to_string(stageCount_) +
          " levels finished");
    engine::Application::Quit();
}

// Called when the run ends from outside, such as a frame limit or a closed window. After a result
// it does nothing; before one, it turns the early end into a failure. An empty name means no level
// had been shown yet.
void AutoplayRunner::Stop(const std::string& reason) {
    if (done_) return;
    Fail((currentName_.empty() ? std::string("autoplay") : currentName_) +
         " did not finish: " + reason);
}

engine::Sequence AutoplayRunner::PressNext() {
    engine::GameObject* next = FindObjectByPath(*engine::World::current(), kVictoryNext);
    if (!next) {
        // A scene without the victory popup (a test scene) moves on by itself.
        co_await engine::RealSeconds{1.5};
        LevelBus::Post(EventID::InitLevel);
        co_return;
    }
    // The HUD asks for its win interstitial a moment after the win; a player sees it over the
    // victory popup. Pressing next before it would let it land on the next level's first taps.
    // (counted frame by frame: this toolchain's coroutine lowering crashes on a second timed
    // wait here)
    const double adUp = engine::World::current()->unscaledTime() + kWinInterstitialSeconds;
    while (engine::World::current()->unscaledTime() < adUp)
        co_await engine::NextFrame{};
    for (;;) {
        if (SolutionPlayer::LevelCovered()) {
            co_await SolutionPlayer::ClearScreens();  // the rating popup may stand over it
        } else if (next->activeInHierarchy() && SolutionPlayer::PanelSettled(*next)) {
            SolutionPlayer::TapUi(*next);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace app

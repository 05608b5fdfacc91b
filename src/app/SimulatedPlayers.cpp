// The population of simulated players: one data folder each, sessions started and quit as the
// app starts and quits them, all on the simulated clock.
#include "app/SimulatedPlayers.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "app/Options.h"
#include "app/ServiceOptions.h"
#include "app/SimulatedPlayer.h"
#include "engine/backend/Backend.h"
#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessInfo.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/services/FirebaseManager.h"
#include "game/ui/LocalizationSetup.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr double kDefaultSkill = 0.5;
// The simulated frame: a twentieth of a second plays every level as a finer step does (the
// solutions and the win sequences are timed in seconds), at a third of the frames.
constexpr double kStepSeconds = 1.0 / 20.0;
// A session that never ends (an ad the player cannot close) stops after this many frames.
constexpr int kFrameLimitSlack = static_cast<int>(120 / kStepSeconds);

struct Tally {
    int sessions = 0, levelsPassed = 0, tries = 0, hints = 0, leftForGood = 0, errors = 0;
    std::string firstError;
    std::string failure;  // why a session could not start
};

// Worker processes at most, whatever the machine has.
constexpr int kMaxWorkers = 16;

struct SessionResult {
    bool started = false;
    bool leftForGood = false;
};

std::string PlayerFolderName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "player_%04d", n);
    return name;
}

// One start of the game on the player's folder, played until the player leaves, then quit as
// the app quits (the quit callbacks save).
SessionResult RunSession(const Options& o, const fs::path& folder, std::uint32_t seed, double skill,
                         double seconds, Tally& tally, std::ostream& err) {
    SessionResult result;
    engine::DataFolder::SetOverride(folder);
    if (engine::FileResult locked = engine::DataFolder::Lock(); !locked) {
        err << "puzzlewink: cannot use " << folder.string() << ": " << locked.error << "\n";
        return result;
    }
    engine::Prefs::ResetForTests();  // this player's preferences, read from its folder
    engine::Log::SetFile(engine::DataFolder::Join("puzzlewink.log"));
    auto capture = std::make_unique<engine::LogCapture>();
    {
        std::unique_ptr<engine::Backend> backend = engine::CreateBackend(true, o.width, o.height);
        if (!backend) {
            err << "puzzlewink: cannot start the headless back-end\n";
        } else {
            auto world = std::make_unique<engine::World>(
                std::make_unique<engine::HeadlessClock>(kStepSeconds));
            engine::PointerRouter::Install(*world);
            ApplyServiceOptions(o, /*headless=*/true);
            LocalizationSetup::SetStartupLanguage(o.language);
            engine::ConnectBackend(*backend, *world);
            engine::LoadedScene loaded = engine::LoadSceneFromFile(
                engine::Content::Path(o.scene.empty() ? "scenes/Game.json" : o.scene));
            if (!loaded.ok()) {
                err << "puzzlewink: cannot load scene: " << loaded.error << "\n";
            } else {
                result.started = true;
                SimulatedPlayer* player = StartSimulatedPlayer(seed, skill, seconds);
                engine::Ref<SimulatedPlayer> ref = player;
                const int frameLimit = static_cast<int>(seconds / kStepSeconds) + kFrameLimitSlack;
                bool focused = false;
                for (int f = 0; f < frameLimit && ref && !ref->sessionOver(); ++f) {
                    world->Step();
                    engine::Prefs::WriteChanges();
                    // The app is in front from its start; analytics hear of the session once
                    // the player record and the SDK are there, as on a phone.
                    FirebaseManager* analytics = FirebaseManager::Instance();
                    if (!focused && DataManager::CurrentStage() && analytics &&
                        analytics->firebaseIsReady()) {
                        focused = true;
                        world->SendApplicationFocus(true);
                    }
                }
                if (SimulatedPlayer* p = ref.get()) {
                    result.leftForGood = p->leftForGood();
                    tally.levelsPassed += p->levelsPassed();
                    tally.tries += p->tries();
                    tally.hints += p->hints();
                }
                // The player leaves the app, which then quits.
                world->SendApplicationFocus(false);
                world->SendApplicationQuit();
            }
            engine::Prefs::Flush();
            backend->FlushFiles();
            world.reset();
            engine::DisconnectBackend();
        }
    }
    for (const engine::LogLine& line : capture->lines())
        if (line.level == engine::LogLevel::Error) {
            if (tally.errors++ == 0)
                tally.firstError = folder.filename().string() + ": " + line.text;
        }
    capture.reset();
    engine::Log::SetFile({});
    engine::Prefs::ResetForTests();
    engine::DataFolder::Unlock();
    engine::DataFolder::Reset();
    return result;
}

// One player: its folder, its skill, its sessions with the pauses between them. False when a
// session could not start (the tally says why).
bool PlayPlayer(const Options& o, const PopulationShape& shape, const fs::path& root, int n,
                std::uint32_t populationSeed, double meanSkill, Tally& tally) {
    engine::RandomStream random(populationSeed * 1000003ull + static_cast<std::uint64_t>(n));
    const double skill = std::clamp(meanSkill + random.Range(-0.25f, 0.25f), 0.0, 1.0);
    const int sessions = random.Range(shape.minSessions, shape.maxSessions + 1);
    const fs::path folder = root / PlayerFolderName(n);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Players start at different moments of the day.
    engine::sdk::DeviceClock::AdvanceSimulated(random.Range(0.0f, 12.0f) * 3600.0);
    for (int s = 0; s < sessions; ++s) {
        const double seconds = random.Range(shape.minSessionSeconds, shape.maxSessionSeconds);
        std::ostringstream why;
        const SessionResult r = RunSession(o, folder, random.NextU32(), skill, seconds, tally, why);
        if (!r.started) {
            tally.failure = why.str();
            while (!tally.failure.empty() && tally.failure.back() == '\n')
                tally.failure.pop_back();
            return false;
        }
        ++tally.sessions;
        if (r.leftForGood) {
            ++tally.leftForGood;
            break;
        }
        // Back later the same day now and then, mostly a day or two later.
        const double hours =
            random.value() < 0.3f ? random.Range(0.5f, 4.0f) : random.Range(18.0f, 40.0f);
        engine::sdk::DeviceClock::AdvanceSimulated(hours * 3600.0);
    }
    return true;
}

// A worker's figures, handed to the parent through a small file in the out folder.
std::string TallyFileName(int worker) {
    return ".worker_" + std::to_string(worker) + ".tally";
}

void WriteTally(const fs::path& file, const Tally& t) {
    std::ofstream out(file);
    out << t.sessions << " " << t.levelsPassed << " " << t.tries << " " << t.hints << " "
        << t.leftForGood << " " << t.errors << "\n"
        << t.firstError << "\n"
        << t.failure << "\n";
}

void AddTally(const fs::path& file, Tally& into) {
    std::ifstream in(file);
    Tally t;
    if (!(in >> t.sessions >> t.levelsPassed >> t.tries >> t.hints >> t.leftForGood >> t.errors))
        return;
    in.ignore(1);
    std::getline(in, t.firstError);
    std::getline(in, t.failure);
    into.sessions += t.sessions;
    into.levelsPassed += t.levelsPassed;
    into.tries += t.tries;
    into.hints += t.hints;
    into.leftForGood += t.leftForGood;
    if (into.errors == 0) into.firstError = t.firstError;
    into.errors += t.errors;
    if (into.failure.empty()) into.failure = t.failure;
}

}  // namespace

int RunSimulatedPlayers(const Options& o, std::ostream& out, std::ostream& err,
                        const PopulationShape& shape) {
    const fs::path root = o.outDir;
    std::error_code ec;
    // Each run is a population of its own: adding to an earlier one would mix two runs' figures.
    if (fs::exists(root, ec) && !fs::is_empty(root, ec)) {
        err << "puzzlewink: --out " << root.string()
            << " is not empty; give a new or empty folder for the players\n";
        return 2;
    }
    fs::create_directories(root, ec);
    if (ec) {
        err << "puzzlewink: cannot make " << root.string() << ": " << ec.message() << "\n";
        return 1;
    }
    const double meanSkill = o.skill >= 0 ? o.skill : kDefaultSkill;
    const std::uint32_t populationSeed =
        o.monkeySeed >= 0 ? static_cast<std::uint32_t>(o.monkeySeed) : 1;
    // Quiet terminal: the players' logs are in their folders; errors are summed up at the end.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::sdk::DeviceClock::FollowSimulatedTime();
    // The players are shared out among worker processes, one per core: each player's draws
    // come from its own number, so a player plays the same whichever worker runs it.
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                   std::min(kMaxWorkers, o.players));
    auto share = [&](int worker) -> int {
        Tally tally;
        int status = 0;
        for (int n = worker + 1; n <= o.players && status == 0; n += workers)
            if (!PlayPlayer(o, shape, root, n, populationSeed, meanSkill, tally)) status = 1;
        WriteTally(root / TallyFileName(worker), tally);
        return status;
    };
    std::string error;
    const int status = workers == 1 ? share(0) : engine::RunInChildProcesses(workers, share, error);
    Tally tally;
    for (int worker = 0; worker < workers; ++worker) {
        const fs::path file = root / TallyFileName(worker);
        AddTally(file, tally);
        fs::remove(file, ec);
    }
    if (!error.empty()) err << "puzzlewink: " << error << "\n";
    if (!tally.failure.empty()) err << tally.failure << "\n";
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    out << "players: " << o.players << " players, " << tally.sessions << " sessions, "
        << tally.levelsPassed << " levels passed in " << tally.tries << " tries, " << tally.hints
        << " hints, " << tally.leftForGood << " players gave up or finished\n";
    if (tally.errors > 0)
        out << "players: " << tally.errors
            << " error lines in the logs, the first: " << tally.firstError << "\n";
    out << "players: the analytics are in " << (root / "player_*/analytics.jsonl").string()
        << "; python3 tools/report.py report.html " << (root / "player_*/analytics.jsonl").string()
        << " turns them into the report\n";
    return status == 0 ? 0 : 1;
}

}  // namespace app

// Many simulated players (--players N --out DIR): each player gets its own data folder
// DIR/player_0001, ... with its own analytics.jsonl, a skill drawn around --skill, and a few
// sessions of a few minutes, the game quitting and starting again between them, sometimes the
// same day and mostly a day or two later (so the daily reward comes back). Everything runs on the
// simulated clock in this process, so a thousand sessions take seconds to a minute; the
// analytics then feed tools/report.py.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace app {

struct Options;

// How many sessions a player plays and how long each lasts (real seconds of play), drawn per
// player and per session.
struct PopulationShape {
    int minSessions = 1, maxSessions = 5;
    float minSessionSeconds = 90, maxSessionSeconds = 300;
};

// Runs the population; 0 when every session ran, 1 when the folder or the scene was unusable,
// 2 when --out holds something already.
int RunSimulatedPlayers(const Options& options, std::ostream& out, std::ostream& err,
                        const PopulationShape& shape = {});

}  // namespace app

// The shared pause of full-screen ads.
#include "game/services/AdPause.h"

#include "game/audio/MusicManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {
bool g_paused = false;
float g_savedScale = 1;
bool g_musicWasPlaying = false;
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&AdPause::Reset);
    return true;
}();
}  // namespace

void AdPause::Set(bool pause) {
    engine::AudioSource* music = MusicManager::AudioSourceReal();
    if (pause) {
        if (g_paused) return;
        g_paused = true;
        g_savedScale = engine::Time::timeScale();
        g_musicWasPlaying = music && music->isPlaying();
        engine::Time::SetTimeScale(0);
        if (g_musicWasPlaying) music->Pause();
        return;
    }
    if (!g_paused) return;
    g_paused = false;
    engine::Time::SetTimeScale(g_savedScale);
    if (g_musicWasPlaying && music) music->UnPause();
    g_musicWasPlaying = false;
}

bool AdPause::paused() {
    return g_paused;
}

void AdPause::Reset() {
    g_paused = false;
    g_savedScale = 1;
    g_musicWasPlaying = false;
}

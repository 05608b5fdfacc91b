// The shipped effects and music: every name the game plays exists, decodes, is short and is
// normalised below full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/Resources.h"

namespace {

float Peak(const engine::AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples)
        p = std::max(p, std::fabs(s));
    return p;
}

TEST(SoundContent, EveryEffectTheGamePlaysIsShortAndDoesNotClip) {
    const char* names[] = {"sfx_intro", "sfx_click", "Button",  "Answer_Right", "Answer_Wrong",
                           "Collect",   "Move_Drag", "Victory", "Hint",         "Clap"};
    std::set<std::string> folder;
    for (auto& clip : engine::Resources::LoadAllAudioClips("Sounds"))
        folder.insert(clip->name);
    for (const char* name : names) {
        auto clip = engine::Resources::LoadAudioClip(std::string("Sounds/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(folder.count(name)) << name << " is missing from the folder load";
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 3.0f) << name;
        clip->Decode();
        const float peak = Peak(*clip);
        EXPECT_GT(peak, 0.5f) << name << " is too quiet";
        EXPECT_LT(peak, 0.95f) << name << " is too close to clipping";
    }
}

TEST(SoundContent, TheMusicTrackIsAShortLoopBelowFullScale) {
    auto theme = engine::Resources::LoadAudioClip("tracks/theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_GT(theme->length(), 8.0f);
    EXPECT_LT(theme->length(), 30.0f);
    theme->Decode();
    EXPECT_LT(Peak(*theme), 0.95f);
    // The end runs into the start without a jump that would click on every loop.
    const auto& s = theme->samples;
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
}

}  // namespace

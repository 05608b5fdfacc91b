// Resource lookup by name: text, WAV clips, folders, unsafe names and background loads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "../storage/TempFolder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<unsigned char> Wav16(int frames, int channels, int rate, std::int16_t value) {
    std::vector<unsigned char> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (int i = 0; i < frames * channels; ++i)
        u16(static_cast<std::uint16_t>(value));
    return b;
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = tmp.path();
        std::filesystem::create_directories(root / "Sounds");
        std::filesystem::create_directories(root / "Localization");
        std::ofstream(root / "Localization/Strings.csv") << "Key,English\nHello,Hello\n";
        Put("Sounds/Victory.wav", Wav16(22050, 2, 44100, 16384));
        Put("Sounds/Answer_Right.wav", Wav16(4410, 1, 44100, -32768));
        Put("Sounds/Broken.wav", {'R', 'I', 'F', 'F', 0, 0});
        saved = Content::Root();
        Content::SetRoot(root);
    }
    void TearDown() override { Content::SetRoot(saved); }
    void Put(const std::string& rel, const std::vector<unsigned char>& bytes) {
        std::ofstream(root / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    engine::testing::TempFolder tmp;
    std::filesystem::path root, saved;
    World world;
};

TEST_F(ResourcesTest, LoadsTextAndClipsByName) {
    auto text = Resources::LoadText("Localization/Strings");
    ASSERT_TRUE(text);
    EXPECT_NE(text->text.find("Hello,Hello"), std::string::npos);
    auto clip = Resources::LoadAudioClip("Sounds/Victory");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Victory");
    EXPECT_EQ(clip->channels, 2);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6);
    // The samples wait in the file's form until the clip is first heard.
    EXPECT_FALSE(clip->decoded());
    EXPECT_TRUE(clip->samples.empty());
    clip->Decode();
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6);
    EXPECT_NEAR(clip->samples[0], 0.5f, 1e-6);
    auto right = Resources::LoadAudioClip("Sounds/Answer_Right");
    right->Decode();
    EXPECT_EQ(right->samples[0], -1.0f);
}

TEST_F(ResourcesTest, MissingBrokenAndEscapingNamesGiveNothing) {
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/Nope"));
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/Broken"));
    EXPECT_FALSE(Resources::LoadText("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
}

TEST_F(ResourcesTest, FolderLoadSkipsBrokenClipsAndSortsByName) {
    auto clips = Resources::LoadAllAudioClips("Sounds");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Answer_Right");
    EXPECT_EQ(clips[1]->name, "Victory");
}

TEST_F(ResourcesTest, BackgroundLoadCompletesInALaterFrame) {
    auto found = Resources::LoadAsync(ResourceKind::AudioClip, "Sounds/Victory");
    auto missing = Resources::LoadAsync(ResourceKind::Text, "Nothing/Here");
    EXPECT_FALSE(found->isDone());
    // The decoding thread needs real time, so this polls for up to 20 s of it, a frame a ms.
    for (int i = 0; i < 20000 && !(found->isDone() && missing->isDone()); ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(found->isDone());
    ASSERT_TRUE(missing->isDone());
    EXPECT_TRUE(found->found());
    EXPECT_EQ(found->audioClip()->name, "Victory");
    EXPECT_TRUE(found->audioClip()->decoded());  // on the loading thread, not at first play
    EXPECT_FALSE(missing->found());
}

}  // namespace

namespace {

// Textures come from the sprites the build baked (the real content folder).
TEST(ResourcesTextures, BakedSpritesLoadAsTexturesAndMissingOnesDoNot) {
    World world;
    auto star = Resources::LoadTexture("sprites/sandbox/star");
    ASSERT_TRUE(star);
    EXPECT_GT(star->width, 0);
    EXPECT_GT(star->height, 0);
    EXPECT_NE(star->texture, Textures::kPlaceholder);
    EXPECT_FALSE(Resources::LoadTexture("sprites/sandbox/nothing_here"));

    auto request = Resources::LoadAsync(ResourceKind::Texture, "sprites/sandbox/star");
    EXPECT_FALSE(request->isDone());
    world.Step();
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->texture());
    EXPECT_EQ(request->texture()->texture, star->texture);
}

}  // namespace

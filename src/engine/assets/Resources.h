// Built-in resources by name: text, audio clips and whole folders of clips, loaded at once or in
// the background. Names are paths inside the content folder without extension ("Sounds/Victory",
// "tracks/theme", "Localization/Strings").
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/sequence/Sequence.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};

// A baked picture by content id ("sprites/sandbox/star"), ready to draw.
struct TextureAsset {
    std::string name;
    TextureId texture = Textures::kPlaceholder;
    int width = 0, height = 0;  // pixels
};

enum class ResourceKind { Text, AudioClip, Texture };

// A background load; completes (isDone) in a later frame, checked once per frame.
class ResourceRequest final : public AsyncOperation {
  public:
    ResourceKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    bool isDone() const override { return done_; }
    // The loaded asset, or null when nothing of that kind has that name.
    std::shared_ptr<TextAsset> text() const { return text_; }
    std::shared_ptr<AudioClip> audioClip() const { return clip_; }
    std::shared_ptr<TextureAsset> texture() const { return texture_; }
    bool found() const { return text_ || clip_ || texture_; }

  private:
    friend class Resources;
    ResourceKind kind_{};
    std::string name_;
    bool done_ = false;
    std::shared_ptr<TextAsset> text_;
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<TextureAsset> texture_;
    std::future<void> work_;
};

class Resources {
  public:
    static std::shared_ptr<TextAsset> LoadText(const std::string& name);
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& name);
    // Null when the id names no picture (a missing sprite is not a texture).
    static std::shared_ptr<TextureAsset> LoadTexture(const std::string& name);
    // Every audio clip directly inside the folder, sorted by name.
    static std::vector<std::shared_ptr<AudioClip>> LoadAllAudioClips(const std::string& folder);
    static std::shared_ptr<ResourceRequest> LoadAsync(ResourceKind kind, const std::string& name);

  private:
    static void Tick();
    static void Reset();
};

}  // namespace engine

// Built-in resources by name: text, audio clips and whole folders of clips, loaded at once or in
// the background. Names are paths inside the content folder without extension ("Sounds/Victory",
// "tracks/theme", "Localization/Strings").
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/sequence/Sequence.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};

enum class ResourceKind { Text, AudioClip };

// A background load; completes (isDone) in a later frame, checked once per frame.
class ResourceRequest final : public AsyncOperation {
  public:
    ResourceKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    bool isDone() const override { return done_; }
    // The loaded asset, or null when nothing of that kind has that name.
    std::shared_ptr<TextAsset> text() const { return text_; }
    std::shared_ptr<AudioClip> audioClip() const { return clip_; }
    bool found() const { return text_ || clip_; }

  private:
    friend class Resources;
    ResourceKind kind_{};
    std::string name_;
    bool done_ = false;
    std::shared_ptr<TextAsset> text_;
    std::shared_ptr<AudioClip> clip_;
    std::future<void> work_;
};

class Resources {
  public:
    static std::shared_ptr<TextAsset> LoadText(const std::string& name);
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& name);
    // Every audio clip directly inside the folder, sorted by name.
    static std::vector<std::shared_ptr<AudioClip>> LoadAllAudioClips(const std::string& folder);
    static std::shared_ptr<ResourceRequest> LoadAsync(ResourceKind kind, const std::string& name);

  private:
    static void Tick();
    static void Reset();
};

}  // namespace engine

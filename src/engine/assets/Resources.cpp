// Resource lookup in the content folder, with background loads completed on the main thread.
#include "engine/assets/Resources.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessInfo.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

struct State {
    World* hookedWorld = nullptr;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
};

State& S() {
    static State s;
    return s;
}

// Resource names stay inside the content folder.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::filesystem::path p(name);
    return std::none_of(p.begin(), p.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

std::filesystem::path Find(const std::string& name, std::initializer_list<const char*> extensions) {
    if (!SafeName(name)) return {};
    std::error_code ec;
    for (const char* ext : extensions) {
        auto p = Content::Path(name + ext);
        if (std::filesystem::is_regular_file(p, ec))
            return Content::Inside(p) ? p : std::filesystem::path();
    }
    return {};
}

// One sized read (start-up reads every sound and table this way).
bool ReadBytes(const std::filesystem::path& file, std::vector<unsigned char>& out) {
    FileValue<Bytes> read = ReadFileBytes(file);
    if (!read.ok()) return false;
    out = std::move(read.value);
    return true;
}

std::shared_ptr<TextAsset> ReadText(const std::string& name) {
    auto file = Find(name, {".txt", ".csv", ".json", ""});
    std::vector<unsigned char> bytes;
    if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
    return std::make_shared<TextAsset>(TextAsset{name, std::string(bytes.begin(), bytes.end())});
}

// A clip read on the main thread keeps its samples encoded until it is first heard; one read
// on a loading thread is decoded there.
std::shared_ptr<AudioClip> ReadClip(const std::string& name, bool decodeNow) {
    auto file = Find(name, {".wav"});
    std::vector<unsigned char> bytes;
    if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
    std::string error;
    std::string clipName = std::filesystem::path(name).filename().string();
    auto clip = AudioClip::ReadWav(std::move(bytes), clipName, error);
    if (clip && decodeNow) clip->Decode();
    if (!clip) Log::Warning("[Resources] " + name + ": " + error);
    return clip;
}

}  // namespace

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& name) {
    return ReadText(name);
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& name) {
    return ReadClip(name, false);
}

std::shared_ptr<TextureAsset> Resources::LoadTexture(const std::string& name) {
    if (!SafeName(name)) return nullptr;
    const Sprite* sprite = SpriteRegistry::Get(std::string_view(name));
    if (!sprite || sprite->placeholder) return nullptr;
    const TextureInfo& info = Textures::Info(sprite->texture);
    return std::make_shared<TextureAsset>(
        TextureAsset{name, sprite->texture, info.width, info.height});
}

std::vector<std::shared_ptr<AudioClip>> Resources::LoadAllAudioClips(const std::string& folder) {
    std::vector<std::shared_ptr<AudioClip>> out;
    if (!SafeName(folder)) return out;
    std::error_code ec;
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(Content::Path(folder), ec))
        if (entry.is_regular_file() && entry.path().extension() == ".wav")
            names.push_back(folder + "/" + entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (auto& n : names)
        if (auto clip = ReadClip(n, false)) out.push_back(clip);
    return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(ResourceKind kind, const std::string& name) {
    State& s = S();
    if (World* w = World::current(); w && s.hookedWorld != w) {
        s.hookedWorld = w;
        RegisterStaticReset(&Reset);
        w->AddServiceTick(&Tick);
    }
    auto req = std::make_shared<ResourceRequest>();
    req->kind_ = kind;
    req->name_ = name;
    ResourceRequest* raw = req.get();
    if (kind == ResourceKind::Texture) {
        // The texture table belongs to the main thread: resolved by the next frame's tick.
        s.pending.push_back(req);
        return req;
    }
    // Decoding runs off the main thread where there are threads (else in a later frame's tick);
    // the request only reports done from the frame tick.
    const auto policy = ThreadsAvailable() ? std::launch::async : std::launch::deferred;
    req->work_ = std::async(policy, [raw, kind, name] {
        if (kind == ResourceKind::Text)
            raw->text_ = ReadText(name);
        else
            raw->clip_ = ReadClip(name, true);
    });
    s.pending.push_back(req);
    return req;
}

void Resources::Reset() {
    // Wait for loads still running so no thread outlives the world that asked for them.
    for (auto& r : S().pending)
        if (r->work_.valid()) r->work_.wait();
    S() = State{};
}

void Resources::Tick() {
    auto& pending = S().pending;
    for (auto& r : pending) {
        if (r->kind_ == ResourceKind::Texture && !r->done_) {
            r->texture_ = LoadTexture(r->name_);
            r->done_ = true;
            continue;
        }
        if (r->work_.valid() &&
            r->work_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
            r->work_.get();
            r->done_ = true;
        }
    }
    std::erase_if(pending, [](const auto& r) { return r->done_; });
}

}  // namespace engine

// The texture table and the sprite registry (baked PNG files, optional JSON settings).
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"

namespace engine {
namespace {

struct TextureEntry {
    TextureInfo info;
    Image pixels;
    bool decoded = false;
};

struct TextureTable {
    std::vector<std::unique_ptr<TextureEntry>> entries;
    std::uint64_t nextUid = 1;  // survives Reset, so a reused id never looks like the old one
    std::unordered_map<std::string, TextureId> byPath;
    std::uint32_t epoch = 1;
};

TextureTable& Table();

TextureId Append(TextureTable& t, std::unique_ptr<TextureEntry> e) {
    e->info.uid = t.nextUid++;
    const auto id = static_cast<TextureId>(t.entries.size());
    t.entries.push_back(std::move(e));
    return id;
}

void AddBuiltins(TextureTable& t) {
    auto placeholder = std::make_unique<TextureEntry>();
    placeholder->info.name = "placeholder";
    placeholder->pixels =
        Image::Checker(SpriteRegistry::kPlaceholderSize, SpriteRegistry::kPlaceholderSize);
    placeholder->info.width = placeholder->info.height = SpriteRegistry::kPlaceholderSize;
    placeholder->decoded = true;
    Append(t, std::move(placeholder));

    auto white = std::make_unique<TextureEntry>();
    white->info.name = "white";
    white->pixels = Image::Filled(1, 1, Color::white());
    white->info.width = white->info.height = 1;
    white->decoded = true;
    Append(t, std::move(white));
}

TextureTable& Table() {
    static TextureTable table = [] {
        TextureTable t;
        AddBuiltins(t);
        return t;
    }();
    return table;
}

TextureEntry& EntryOf(TextureId id) {
    TextureTable& t = Table();
    return *t.entries[id < t.entries.size() ? id : Textures::kPlaceholder];
}

struct SpriteTable {
    std::unordered_map<std::string, std::unique_ptr<Sprite>> byId;
    // Sprites of an earlier bake: still pointed at until their holders look again.
    std::vector<std::unique_ptr<Sprite>> retired;
    std::filesystem::path bakedRoot;
    std::uint32_t generation = 1;
    int forcedScale = 0;  // 0: chosen from the screen
    int scale = 1;        // the bake the table's sprites were loaded at
    int checkedFrame = -1;
};

SpriteTable& Sprites() {
    static SpriteTable table;
    return table;
}

void ResetAll() {
    Textures::Reset();
    SpriteRegistry::Reset();
}
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetAll), true);

// Content ids are relative paths; anything that could leave the sprite folder is refused.
bool IsSafeId(std::string_view id) {
    std::filesystem::path p{std::string(id)};
    if (p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Reads pivot and pixelsPerUnit from the optional settings file next to the SVG.
void ReadSettings(Sprite& s) {
    const std::filesystem::path file = Content::Path(s.id + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !Content::Inside(file)) return;
    auto bad = [&](const std::string& why) {
        Log::Warning("[Sprite] " + file.string() + ": " + why + "; using the default settings");
    };
    FileValue<std::string> text = ReadFileText(file);
    if (!text) return bad(text.error);
    std::string why;
    nlohmann::json j = ParseJson(text.value, why);
    if (!why.empty()) return bad(why);
    if (!j.is_object()) return bad("not a JSON object");
    if (j.contains("pivot")) {
        const auto& p = j["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return bad("\"pivot\" must be two numbers");
        s.pivot = {p[0].get<float>(), p[1].get<float>()};
    }
    if (j.contains("pixelsPerUnit")) {
        const auto& u = j["pixelsPerUnit"];
        if (!u.is_number() || u.get<float>() <= 0) {
            s.pivot = {0.5f, 0.5f};
            return bad("\"pixelsPerUnit\" must be a positive number");
        }
        s.pixelsPerUnit = u.get<float>();
    }
}

}  // namespace

// --- textures ---------------------------------------------------------------------------------

TextureId Textures::FromFile(std::string name, const std::filesystem::path& path, int width,
                             int height) {
    TextureTable& t = Table();
    const std::string key = path.lexically_normal().string();
    if (auto it = t.byPath.find(key); it != t.byPath.end()) return it->second;
    auto e = std::make_unique<TextureEntry>();
    e->info.name = std::move(name);
    e->info.path = path;
    e->info.width = width;
    e->info.height = height;
    const TextureId id = Append(t, std::move(e));
    t.byPath.emplace(key, id);
    return id;
}

TextureId Textures::FromImage(std::string name, Image image) {
    TextureTable& t = Table();
    auto e = std::make_unique<TextureEntry>();
    e->info.name = std::move(name);
    e->info.width = image.width;
    e->info.height = image.height;
    e->pixels = image.empty() ? Image::Checker(1, 1) : std::move(image);
    e->decoded = true;
    return Append(t, std::move(e));
}

void Textures::SetImage(TextureId id, Image image) {
    if (id < 2 || id >= Table().entries.size()) return;  // the built-ins never change
    TextureEntry& e = EntryOf(id);
    e.info.width = image.width;
    e.info.height = image.height;
    e.pixels = image.empty() ? Image::Checker(1, 1) : std::move(image);
    e.decoded = true;
    ++e.info.version;
}

namespace {
bool Editable(TextureId id) {
    return id >= 2 && id < Table().entries.size() && EntryOf(id).info.path.empty();
}
}  // namespace

Image& Textures::EditPixels(TextureId id) {
    if (!Editable(id)) {
        static Image scratch;
        scratch = Image::Checker(1, 1);
        return scratch;
    }
    return EntryOf(id).pixels;
}

void Textures::MarkChanged(TextureId id) {
    if (!Editable(id)) return;
    TextureEntry& e = EntryOf(id);
    e.info.width = e.pixels.width;
    e.info.height = e.pixels.height;
    ++e.info.version;
}

void Textures::Release(TextureId id) {
    if (!Editable(id)) return;
    TextureEntry& e = EntryOf(id);
    e.pixels = Image::Checker(1, 1);
    e.info.width = e.info.height = 1;
    ++e.info.version;
}

const TextureInfo& Textures::Info(TextureId id) {
    return EntryOf(id).info;
}

namespace {
// Stores the outcome of decoding a file texture: the pixels when they are good and of the size
// its header promised, else the checker at that size and one warning.
void Settle(TextureEntry& e, bool decodedOk, Image decoded, std::string error) {
    e.decoded = true;
    if (decodedOk) {
        if (decoded.width == e.info.width && decoded.height == e.info.height) {
            e.pixels = std::move(decoded);
            return;
        }
        error = "decoded size " + std::to_string(decoded.width) + "x" +
                std::to_string(decoded.height) + " differs from the header";
    }
    Log::Warning("[Texture] cannot decode \"" + e.info.path.string() + "\": " + error +
                 "; drawing a placeholder");
    e.pixels = Image::Checker(std::max(e.info.width, 1), std::max(e.info.height, 1));
}

void DecodeNow(TextureEntry& e) {
    ImageCodec* codec = ImageIO::codec();
    if (!codec) return Settle(e, false, {}, "no image decoder is installed");
    Image decoded;
    std::string error;
    const bool ok = codec->Decode(e.info.path, decoded, error);
    Settle(e, ok, std::move(decoded), std::move(error));
}

// One file of a parallel decode: read by a worker, settled on the calling thread.
struct DecodeJob {
    TextureEntry* entry = nullptr;
    Image image;
    std::string error;
    bool ok = false;
};

// Decoding more files at once than this gains little: they are small and read from one disk.
constexpr unsigned kMaxDecodeThreads = 8;
}  // namespace

const Image& Textures::Pixels(TextureId id) {
    TextureEntry& e = EntryOf(id);
    if (!e.decoded) DecodeNow(e);
    return e.pixels;
}

void Textures::DecodeAhead(std::span<const TextureId> ids) {
    TextureTable& t = Table();
    std::vector<DecodeJob> jobs;
    for (TextureId id : ids) {
        if (id >= t.entries.size()) continue;
        TextureEntry* e = t.entries[id].get();
        if (e->decoded || e->info.path.empty()) continue;
        if (std::any_of(jobs.begin(), jobs.end(), [&](const DecodeJob& j) { return j.entry == e; }))
            continue;
        jobs.push_back({e, {}, {}, false});
    }
    ImageCodec* codec = ImageIO::codec();
    // A codec that is not safe on several threads (the browser's, built without threads) never
    // meets one.
    const bool parallel = codec && codec->decodesInParallel() && jobs.size() > 1;
    const unsigned threads = parallel
                                 ? std::min({std::max(std::thread::hardware_concurrency(), 1u),
                                             kMaxDecodeThreads, static_cast<unsigned>(jobs.size())})
                                 : 1;
    if (threads < 2) {
        for (DecodeJob& j : jobs)
            DecodeNow(*j.entry);
        return;
    }
    // Biggest files first, so that the longest decode does not start last and finish alone.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto pixels = [&](size_t i) {
        const TextureInfo& info = jobs[i].entry->info;
        return static_cast<long long>(info.width) * info.height;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
    // The table is not touched until every worker has finished: the workers read the entries'
    // paths and write only their own job.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n; (n = next.fetch_add(1)) < order.size();) {
            DecodeJob& j = jobs[order[n]];
            try {
                j.ok = codec->Decode(j.entry->info.path, j.image, j.error);
            } catch (const std::exception& ex) {
                j.ok = false;
                j.error = ex.what();
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
        for (unsigned i = 1; i < threads; ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: the calling thread and the workers started share the rest.
    }
    work();
    for (std::thread& w : workers)
        w.join();
    for (DecodeJob& j : jobs)
        Settle(*j.entry, j.ok, std::move(j.image), std::move(j.error));
}

size_t Textures::count() {
    return Table().entries.size();
}

std::uint32_t Textures::epoch() {
    return Table().epoch;
}

void Textures::Reset() {
    TextureTable& t = Table();
    ++t.epoch;
    t.entries.clear();
    t.byPath.clear();
    AddBuiltins(t);
}

// --- sprites ----------------------------------------------------------------------------------

Rect Sprite::localBounds() const {
    const Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect Sprite::opaqueBounds() const {
    if (opaqueKnown_) return opaque_;
    opaqueKnown_ = true;
    opaque_ = localBounds();
    if (placeholder || rect.width <= 0 || rect.height <= 0) return opaque_;
    if (texture != Textures::kWhite && !ImageIO::codec() && Textures::Info(texture).path != "")
        return opaque_;  // no decoder: the pixels are unknown, keep the whole rectangle
    const Image& img = Textures::Pixels(texture);
    const int x0 = std::clamp(static_cast<int>(rect.x), 0, img.width);
    const int y0 = std::clamp(static_cast<int>(rect.y), 0, img.height);
    const int x1 = std::clamp(static_cast<int>(rect.x + rect.width), 0, img.width);
    const int y1 = std::clamp(static_cast<int>(rect.y + rect.height), 0, img.height);
    constexpr std::uint8_t kOpaqueAlpha = 51;  // 0.2: faint anti-aliased edges do not count
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.at(x, y)[3] >= kOpaqueAlpha) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < minX) {
        opaque_ = {0, 0, 0, 0};  // fully transparent: covers nothing
        return opaque_;
    }
    // Texture rows run downwards; local space runs upwards from the rect's bottom edge.
    const Rect full = localBounds();
    const float ppu = pixelsPerUnit;
    const float left = full.x + (static_cast<float>(minX) - rect.x) / ppu;
    const float right = full.x + (static_cast<float>(maxX + 1) - rect.x) / ppu;
    const float top = full.yMax() - (static_cast<float>(minY) - rect.y) / ppu;
    const float bottom = full.yMax() - (static_cast<float>(maxY + 1) - rect.y) / ppu;
    opaque_ = Rect::MinMaxRect(left, bottom, right, top);
    return opaque_;
}

std::filesystem::path SpriteRegistry::PathFor(std::string_view id, int scale) {
    std::string rel(id);
    if (rel.ends_with(".png")) rel.resize(rel.size() - 4);
    if (scale > 1) rel += "@" + std::to_string(scale) + "x";
    rel += ".png";
    const std::filesystem::path& root = Sprites().bakedRoot;
    return (root.empty() ? Content::BuildRoot() : root) / rel;
}

int SpriteRegistry::BakeScaleFor(float screenPixelsPerUnit) {
    constexpr float kBasePixelsPerUnit = 100.0f;
    constexpr float kAllowedStretch = 1.05f;
    if (!std::isfinite(screenPixelsPerUnit)) return 1;
    for (int scale = 1; scale < kMaxBakeScale; ++scale)
        if (screenPixelsPerUnit <= kBasePixelsPerUnit * static_cast<float>(scale) * kAllowedStretch)
            return scale;
    return kMaxBakeScale;
}

namespace {
// The bake the screen wants now (the main camera's scale, or a default camera's).
int WantedScale() {
    SpriteTable& t = Sprites();
    if (t.forcedScale > 0) return t.forcedScale;
    const Camera* camera = Camera::main();
    constexpr float kDefaultHalfHeight = 5.0f;  // a camera's default orthographic size
    const float ppu = camera ? camera->pixelsPerUnit()
                             : static_cast<float>(Screen::height()) / (2.0f * kDefaultHalfHeight);
    return SpriteRegistry::BakeScaleFor(ppu);
}

// Retires the loaded sprites when another bake is wanted.
void FollowScreen() {
    SpriteTable& t = Sprites();
    const int wanted = WantedScale();
    if (wanted == t.scale) return;
    Log::Info("[Sprite] the screen wants the " + std::to_string(wanted) + "x bake (was " +
              std::to_string(t.scale) + "x)");
    for (auto& [id, sprite] : t.byId)
        t.retired.push_back(std::move(sprite));
    t.byId.clear();
    t.scale = wanted;
    ++t.generation;
}
}  // namespace

int SpriteRegistry::bakeScale() {
    return Sprites().scale;
}

void SpriteRegistry::ForceBakeScale(int scale) {
    Sprites().forcedScale = std::clamp(scale, 0, kMaxBakeScale);
    FollowScreen();
}

const Sprite* SpriteRegistry::Get(const ContentId& id) {
    return Get(std::string_view(id.id));
}

namespace {
// Picks the bake of `id` to load for a screen that wants `wanted`: that one, else a bigger one,
// else a smaller one. Where the 1x bake exists, a bigger bake counts only when it is exactly
// `scale` times its size (so world sizes agree between bakes); a build that ships one bake only
// (the browser's) has no 1x file, and its pixels per unit simply scale with the bake.
bool FindBake(std::string_view id, int wanted, std::filesystem::path& path, int& w, int& h,
              int& scale, std::string& error) {
    std::error_code ec;
    int baseW = 0, baseH = 0;
    const std::filesystem::path base = SpriteRegistry::PathFor(id, 1);
    const bool hasBase = std::filesystem::exists(base, ec);
    if (hasBase && !ImageIO::ReadPngSize(base, baseW, baseH, error)) return false;
    std::vector<int> order{wanted};
    for (int s = wanted + 1; s <= SpriteRegistry::kMaxBakeScale; ++s)
        order.push_back(s);
    for (int s = wanted - 1; s >= 1; --s)
        order.push_back(s);
    for (int s : order) {
        if (s == 1) {
            if (!hasBase) continue;
            path = base, w = baseW, h = baseH, scale = 1;
            return true;
        }
        const std::filesystem::path big = SpriteRegistry::PathFor(id, s);
        int bw = 0, bh = 0;
        std::string ignored;
        if (!std::filesystem::exists(big, ec) || !ImageIO::ReadPngSize(big, bw, bh, ignored))
            continue;
        if (hasBase && (bw != baseW * s || bh != baseH * s)) continue;
        path = big, w = bw, h = bh, scale = s;
        return true;
    }
    return false;
}
}  // namespace

const Sprite* SpriteRegistry::Get(std::string_view id) {
    if (id.empty()) return nullptr;
    (void)generation();  // loads at the bake the screen wants
    SpriteTable& table = Sprites();
    if (auto it = table.byId.find(std::string(id)); it != table.byId.end()) return it->second.get();

    auto s = std::make_unique<Sprite>();
    s->id = std::string(id);
    std::string error;
    int w = 0, h = 0;
    std::filesystem::path path;
    int scale = 1;
    if (!IsSafeId(id))
        error = "the id leaves the sprite folder";
    else if (!FindBake(id, table.scale, path, w, h, scale, error) && error.empty())
        error = "no baked file " + PathFor(id).string();
    if (error.empty()) {
        s->texture = Textures::FromFile(s->id, path, w, h);
        s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        ReadSettings(*s);
        s->pixelsPerUnit *= static_cast<float>(scale);
    } else {
        Log::Warning("[Sprite] missing or broken sprite \"" + s->id + "\" (" + error +
                     "); drawing a placeholder");
        s->texture = Textures::kPlaceholder;
        s->rect = {0, 0, static_cast<float>(kPlaceholderSize),
                   static_cast<float>(kPlaceholderSize)};
        s->placeholder = true;
    }
    const Sprite* out = s.get();
    table.byId[s->id] = std::move(s);
    return out;
}

const Sprite* SpriteRegistry::Register(Sprite sprite) {
    auto s = std::make_unique<Sprite>(std::move(sprite));
    const Sprite* out = s.get();
    ++Sprites().generation;  // an existing id may be replaced: holders must look it up again
    Sprites().byId[s->id] = std::move(s);
    return out;
}

std::uint32_t SpriteRegistry::generation() {
    SpriteTable& t = Sprites();
    if (const int frame = Time::frameCount(); frame != t.checkedFrame) {
        t.checkedFrame = frame;
        FollowScreen();
    }
    return t.generation;
}

void SpriteRegistry::SetBakedRoot(std::filesystem::path root) {
    Sprites().bakedRoot = std::move(root);
    Sprites().byId.clear();
    ++Sprites().generation;
}

void SpriteRegistry::ForgetMissing() {
    SpriteTable& t = Sprites();
    bool forgot = false;
    for (auto it = t.byId.begin(); it != t.byId.end();) {
        if (it->second->placeholder) {
            t.retired.push_back(std::move(it->second));
            it = t.byId.erase(it);
            forgot = true;
        } else {
            ++it;
        }
    }
    if (forgot) ++t.generation;
}

void SpriteRegistry::Reset() {
    SpriteTable& t = Sprites();
    t.byId.clear();
    t.retired.clear();
    t.bakedRoot.clear();
    t.forcedScale = 0;
    t.scale = 1;
    t.checkedFrame = -1;
    ++t.generation;
}

}  // namespace engine

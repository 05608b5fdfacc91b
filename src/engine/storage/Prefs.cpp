// Preferences store: typed values in memory, a JSON file in the data folder, damaged files kept.
#include "engine/storage/Prefs.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kFileName = "prefs.json";
constexpr int kFormat = 1;
// Preferences are a few kilobytes; a larger file is damage, refused before it is read.
constexpr std::uint64_t kMaxFileBytes = 16u << 20;

struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    fs::path file;  // where this store was read from and is written to
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
    bool changedSinceTry = false;  // for WriteChanges: a change came after the last write or try
    // A damaged file that could not be moved aside: never written over until it is.
    bool damagedInPlace = false;
    // A file this user may not read: left alone, never written over.
    bool unreadableInPlace = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// JSON has no spelling for these, so they travel as strings in the float section.
Json EncodeFloat(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return f;
}

std::optional<float> DecodeFloat(const Json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            floats[key] = EncodeFloat(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    Json doc = {{"format", kFormat}, {"int", ints}, {"float", floats}, {"string", strings}};
    // Text that is not UTF-8 cannot be written as JSON; replacing the odd byte beats losing the
    // whole file to an exception.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Fills `out` from a parsed file; on any problem returns the reason (and `out` is to be dropped).
std::string Decode(const Json& doc, std::map<std::string, Value, std::less<>>& out) {
    out.clear();
    if (!doc.is_object()) return "not a JSON object";
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != kFormat)
        return "unknown format (expected \"format\": 1)";
    std::string problem;
    auto add = [&](const std::string& key, Value v) {
        if (!out.emplace(key, std::move(v)).second && problem.empty())
            problem = "key '" + key + "' appears with two types";
    };
    for (const auto& [section, entries] : doc.items()) {
        if (section == "format") continue;
        if (section != "int" && section != "float" && section != "string")
            return "unexpected member '" + section + "'";
        if (!entries.is_object()) return "'" + section + "' is not an object";
        for (const auto& [key, j] : entries.items()) {
            if (section == "int") {
                if (!j.is_number_integer()) return "int '" + key + "' is not an integer";
                constexpr long long kMin = std::numeric_limits<int>::min();
                constexpr long long kMax = std::numeric_limits<int>::max();
                bool inRange =
                    j.is_number_unsigned()
                        ? j.get<unsigned long long>() <= static_cast<unsigned long long>(kMax)
                        : j.get<long long>() >= kMin && j.get<long long>() <= kMax;
                if (!inRange) return "int '" + key + "' is out of range";
                long long v = j.get<long long>();
                add(key, static_cast<int>(v));
            } else if (section == "float") {
                auto f = DecodeFloat(j);
                if (!f) return "float '" + key + "' is not a number";
                add(key, *f);
            } else {
                if (!j.is_string()) return "string '" + key + "' is not a string";
                add(key, j.get<std::string>());
            }
        }
    }
    if (!problem.empty()) out.clear();
    return problem;
}

// Renames the damaged file to the first free "<file>.bad", "<file>.bad.1", ... name.
// Expects the state's mutex to be held.
void MoveDamagedAside(PrefsState& s) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(s.file, ec))) {
        s.damagedInPlace = false;  // gone already: nothing left to protect
        return;
    }
    FileValue<fs::path> aside = MoveAside(s.file);
    if (!aside) {
        s.damagedInPlace = true;
        Log::Error("[Prefs] cannot move the damaged preferences file '" + s.file.string() +
                   "' aside (" + aside.code.message() + "); it will not be written over");
        return;
    }
    s.damagedInPlace = false;
    Log::Warning("[Prefs] kept the damaged preferences file as '" + aside.value.string() + "'");
}

void LoadLocked(PrefsState& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    s.changedSinceTry = false;
    s.damagedInPlace = false;
    s.unreadableInPlace = false;
    s.file = DataFolder::Join(kFileName);

    // A link in place of the file is not followed: it is moved aside like any damage.
    auto read = ReadFileText(s.file, {.maxBytes = kMaxFileBytes, .followLinks = false});
    if (read.notFound()) return;  // first run
    if (read.permissionDenied()) {
        // Not damage: the player's settings are in there, so the file stays and is never
        // replaced by this run's.
        s.unreadableInPlace = true;
        Log::Warning("[Prefs] " + read.error +
                     "; starting with empty preferences, the file is left as it is and not "
                     "written over");
        return;
    }
    std::string problem;
    if (!read.ok()) {
        problem = read.error;
    } else {
        try {
            Json doc = ParseJson(read.value, problem);
            if (problem.empty()) problem = Decode(doc, s.values);
        } catch (const std::bad_alloc&) {
            problem = "out of memory while reading it";
        }
    }
    if (problem.empty()) return;
    s.values.clear();
    Log::Warning("[Prefs] preferences file '" + s.file.string() + "' is damaged (" + problem +
                 "); starting with empty preferences");
    MoveDamagedAside(s);
}

bool SaveLocked(PrefsState& s) {
    LoadLocked(s);
    if (s.unreadableInPlace) {
        Log::Error("[Prefs] not saving over the preferences file '" + s.file.string() +
                   "' that could not be read");
        return false;
    }
    if (s.damagedInPlace) {
        MoveDamagedAside(s);
        if (s.damagedInPlace) {
            Log::Error("[Prefs] not saving over the damaged preferences file '" + s.file.string() +
                       "'");
            return false;
        }
    }
    FileResult written = WriteFileAtomic(s.file, Encode(s.values));
    if (!written) {
        Log::Error("[Prefs] cannot save preferences: " + written.error);
        return false;
    }
    s.dirty = false;
    s.changedSinceTry = false;
    return true;
}

template <class T>
void Set(std::string_view key, T value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), Value(std::move(value)));
    } else {
        const T* old = std::get_if<T>(&it->second);
        // Bitwise comparison for floats so that NaN, 0 and -0 are stored as given.
        if constexpr (std::is_same_v<T, float>) {
            if (old && std::memcmp(old, &value, sizeof value) == 0) return;
        } else {
            if (old && *old == value) return;
        }
        it->second = std::move(value);
    }
    s.dirty = true;
    s.changedSinceTry = true;
}

template <class T, class D>
T Get(std::string_view key, D&& defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const T* v = std::get_if<T>(&it->second)) return *v;
    }
    return T(std::forward<D>(defaultValue));
}

// A world being torn down writes what changed and lets the next world read the file afresh
// (possibly from another data folder).
void TearDown() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.loaded && s.dirty) SaveLocked(s);
    s.loaded = false;
    s.values.clear();
    s.dirty = false;
    s.changedSinceTry = false;
    s.damagedInPlace = false;
    s.unreadableInPlace = false;
}

// Registered once at start-up rather than on first use, so that no registration can happen
// while the resets are being run.
[[maybe_unused]] const bool g_registered = (RegisterStaticReset(&TearDown), true);

}  // namespace

void Prefs::SetInt(std::string_view key, int value) {
    Set<int>(key, value);
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set<float>(key, value);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set<std::string>(key, std::string(value));
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
    s.changedSinceTry = true;
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
    s.changedSinceTry = true;
}

bool Prefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return SaveLocked(s);
}

bool Prefs::Flush() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return true;
    return SaveLocked(s);
}

bool Prefs::WriteChanges() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty || !s.changedSinceTry) return true;
    s.changedSinceTry = false;
    return SaveLocked(s);
}

void Prefs::ResetForTests() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.values.clear();
    s.dirty = false;
    s.changedSinceTry = false;
    s.damagedInPlace = false;
    s.unreadableInPlace = false;
}

}  // namespace engine

// The localization package: translation tables, the current language and change notifications.
#include "engine/localization/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/localization/CsvTable.h"
#include "engine/localization/TextCase.h"

namespace engine {
namespace {

constexpr const char* kFallbackLanguage = "English";
constexpr std::uintmax_t kMaxTableBytes = 16u << 20;  // far above any real table

struct KnownLanguage {
    const char* name;
    const char* code;
};
// The languages the game ships; others still load, without a code.
constexpr KnownLanguage kKnownLanguages[] = {
    {"English", "en"}, {"Vietnamese", "vi"}, {"Spanish", "es"},  {"French", "fr"},
    {"German", "de"},  {"Portuguese", "pt"}, {"Italian", "it"},  {"Russian", "ru"},
    {"Turkish", "tr"}, {"Indonesian", "id"}, {"Japanese", "ja"}, {"Korean", "ko"},
    {"Chinese", "zh"}, {"Thai", "th"},       {"Arabic", "ar"},   {"Hindi", "hi"},
    {"Polish", "pl"},  {"Dutch", "nl"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct State {
    std::vector<std::string> languages;
    // key -> one translation per language column (empty when the table has none).
    std::unordered_map<std::string, std::vector<std::string>> entries;
    std::string current = kFallbackLanguage;
    std::set<std::pair<std::string, std::string>> reportedMissing;  // (language, key)
    std::map<std::uint64_t, std::function<void()>> listeners;
    std::uint64_t nextId = 1;
    bool resetRegistered = false;
};

State& S() {
    static State s;
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        RegisterStaticReset(&Localization::Reset);
    }
    return s;
}

int LanguageIndex(const State& s, std::string_view name) {
    for (size_t i = 0; i < s.languages.size(); ++i)
        if (s.languages[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string* Lookup(const State& s, std::string_view key, std::string_view language) {
    auto it = s.entries.find(std::string(key));
    if (it == s.entries.end()) return nullptr;
    int index = LanguageIndex(s, language);
    if (index < 0 || static_cast<size_t>(index) >= it->second.size()) return nullptr;
    const std::string& text = it->second[static_cast<size_t>(index)];
    return text.empty() ? nullptr : &text;
}

}  // namespace

int Localization::LoadTableText(std::string_view csv, std::string_view source) {
    State& s = S();
    CsvTable table = ParseCsv(csv);
    for (const std::string& p : table.problems)
        Log::Warning("[Localization] " + std::string(source) + ", " + p);
    if (table.rows.empty()) {
        Log::Warning("[Localization] " + std::string(source) + " has no header row");
        return 0;
    }
    // Column c of this table is language column columnToLanguage[c] of the merged tables.
    const std::vector<std::string>& header = table.rows[0];
    std::vector<int> columnToLanguage(header.size(), -1);
    for (size_t c = 1; c < header.size(); ++c) {
        if (header[c].empty()) {
            Log::Warning("[Localization] " + std::string(source) + ": column " +
                         std::to_string(c + 1) + " has no language name; it is skipped");
            continue;
        }
        int index = LanguageIndex(s, header[c]);
        if (index < 0) {
            s.languages.push_back(header[c]);
            index = static_cast<int>(s.languages.size()) - 1;
        }
        columnToLanguage[c] = index;
    }
    int keys = 0;
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        if (row.empty() || row[0].empty()) continue;
        if (row.size() > header.size())
            Log::Warning("[Localization] " + std::string(source) + ": key \"" + row[0] +
                         "\" has more fields than the header; the extra ones are skipped");
        std::vector<std::string>& texts = s.entries[row[0]];
        for (size_t c = 1; c < std::min(row.size(), header.size()); ++c) {
            if (columnToLanguage[c] < 0 || row[c].empty()) continue;
            auto index = static_cast<size_t>(columnToLanguage[c]);
            if (texts.size() <= index) texts.resize(index + 1);
            texts[index] = row[c];
        }
        ++keys;
    }
    return keys;
}

bool Localization::LoadTables(std::string_view folder) {
    std::filesystem::path dir = Content::Path(std::filesystem::path(std::string(folder)));
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".csv")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files) {
        if (!Content::Inside(file)) continue;
        std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec || size > kMaxTableBytes) {
            Log::Warning("[Localization] " + file.filename().string() +
                         " is too large or unreadable; it is skipped");
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            Log::Warning("[Localization] cannot read " + file.filename().string());
            continue;
        }
        LoadTableText(text.str(), file.filename().string());
        ++loaded;
    }
    if (loaded == 0) {
        Log::Warning("[Localization] no translation table in " + dir.string() +
                     "; every text shows its key");
        return false;
    }
    return true;
}

const std::vector<std::string>& Localization::Languages() {
    return S().languages;
}

bool Localization::HasLanguage(std::string_view name) {
    return LanguageIndex(S(), name) >= 0;
}

std::string Localization::FindLanguage(std::string_view nameOrCode) {
    const State& s = S();
    std::string wanted = Lower(nameOrCode);
    for (const std::string& language : s.languages)
        if (Lower(language) == wanted || Lower(LanguageCode(language)) == wanted) return language;
    return {};
}

std::string Localization::LanguageCode(std::string_view name) {
    for (const KnownLanguage& k : kKnownLanguages)
        if (name == k.name) return k.code;
    return {};
}

const std::string& Localization::CurrentLanguage() {
    return S().current;
}

bool Localization::SetCurrentLanguage(std::string_view name) {
    State& s = S();
    if (!HasLanguage(name)) {
        Log::Warning("[Localization] unknown language \"" + std::string(name) + "\"; keeping " +
                     s.current);
        return false;
    }
    s.current = std::string(name);
    // A listener may subscribe or unsubscribe others: call the ones registered now, if alive.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, fn] : s.listeners)
        ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto it = s.listeners.find(id);
        if (it == s.listeners.end()) continue;
        std::function<void()> fn = it->second;  // survives the listener unsubscribing itself
        fn();
    }
    return true;
}

bool Localization::HasKey(std::string_view key) {
    return S().entries.count(std::string(key)) > 0;
}

std::string Localization::Translate(std::string_view key) {
    return Translate(key, S().current);
}

std::string Localization::Translate(std::string_view key, std::string_view language) {
    State& s = S();
    if (const std::string* text = Lookup(s, key, language)) return *text;
    if (s.reportedMissing.emplace(std::string(language), std::string(key)).second)
        Log::Warning("[Localization] no " + std::string(language) + " text for \"" +
                     std::string(key) + "\"");
    if (const std::string* text = Lookup(s, key, kFallbackLanguage)) return *text;
    return std::string(key);
}

std::string Localization::ToUpper(std::string_view text) {
    return TextCase::Upper(text, LanguageCode(S().current));
}

std::string Localization::ToUpper(std::string_view text, std::string_view language) {
    return TextCase::Upper(text, LanguageCode(language));
}

LocalizationSubscription Localization::Subscribe(std::function<void()> listener) {
    State& s = S();
    std::uint64_t id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return LocalizationSubscription(id);
}

void Localization::Unsubscribe(std::uint64_t id) {
    S().listeners.erase(id);
}

void Localization::Reset() {
    State& s = S();
    s.languages.clear();
    s.entries.clear();
    s.current = kFallbackLanguage;
    s.reportedMissing.clear();
    s.listeners.clear();
}

LocalizationSubscription& LocalizationSubscription::operator=(
    LocalizationSubscription&& o) noexcept {
    if (this != &o) {
        Reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void LocalizationSubscription::Reset() {
    if (id_ != 0) Localization::Unsubscribe(id_);
    id_ = 0;
}

}  // namespace engine

// The localization package: translation tables, the current language, translation of keys and
// change notifications.
//
// Tables are CSV files in a content folder ("Localization"): a header row "Key,English,
// Vietnamese,...", then one row per key. Several tables merge; a later table overrides a key it
// repeats. A missing or empty translation falls back to English, then to the key itself; each
// missing key is logged once per language.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LocalizationSubscription;

class Localization {
  public:
    // Loads every .csv file of the content folder `folder`, in name order. Returns false (with a
    // warning) when the folder holds no readable table.
    static bool LoadTables(std::string_view folder = "Localization");
    // Merges one table given as text; `source` names it in warnings. Problems are warned about
    // and the rows that could be read are kept. Returns the number of keys read.
    static int LoadTableText(std::string_view csv, std::string_view source);

    // The languages of the loaded tables, in the order their columns first appeared.
    static const std::vector<std::string>& Languages();
    static bool HasLanguage(std::string_view name);
    // The language named `nameOrCode` as the tables spell it: "Vietnamese", "vietnamese" and "vi"
    // all give "Vietnamese". Empty when none matches.
    static std::string FindLanguage(std::string_view nameOrCode);
    // The two-letter code of a known language ("Turkish" -> "tr"); empty when unknown.
    static std::string LanguageCode(std::string_view name);

    static const std::string& CurrentLanguage();
    // Makes `name` the current language and notifies the subscribers. An unknown name is
    // refused with a warning and changes nothing.
    static bool SetCurrentLanguage(std::string_view name);

    static bool HasKey(std::string_view key);
    // The key in the current language (or in `language`), with the fallbacks described above.
    static std::string Translate(std::string_view key);
    static std::string Translate(std::string_view key, std::string_view language);
    // Upper-cases text with the rules of the current language (Turkish i becomes İ).
    static std::string ToUpper(std::string_view text);
    // Upper-cases text with the rules of `language` (a language's own name keeps its letters:
    // "English" stays "ENGLISH" on a Turkish screen).
    static std::string ToUpper(std::string_view text, std::string_view language);

    // Calls `listener` after every change of the current language, as long as the returned
    // subscription lives (keep it as a member of the subscribing component).
    [[nodiscard]] static LocalizationSubscription Subscribe(std::function<void()> listener);

    // Forgets the tables, the language and the subscribers (tests, world tear-down).
    static void Reset();

  private:
    friend class LocalizationSubscription;
    static void Unsubscribe(std::uint64_t id);
};

// Ends its subscription when destroyed or reset.
class LocalizationSubscription {
  public:
    LocalizationSubscription() = default;
    ~LocalizationSubscription() { Reset(); }
    LocalizationSubscription(LocalizationSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    LocalizationSubscription& operator=(LocalizationSubscription&& o) noexcept;
    LocalizationSubscription(const LocalizationSubscription&) = delete;
    LocalizationSubscription& operator=(const LocalizationSubscription&) = delete;

    void Reset();
    bool active() const { return id_ != 0; }

  private:
    friend class Localization;
    explicit LocalizationSubscription(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

}  // namespace engine

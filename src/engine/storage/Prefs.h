// The key-value preferences store: small typed settings kept in "prefs.json" in the data folder.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Each key holds one int, float or string; reading it as another type gives the caller's
// default. The file is read on first use from the data folder of that moment, written
// atomically by Save, and written when changed by Flush and when a world is torn down (after
// which the next use reads the file again).
//
// A file that cannot be read or understood (also one over 16 MiB, or a symbolic link in its
// place) is moved aside as "prefs.json.bad" (or "prefs.json.bad.1", ".2"... when older copies
// exist) with a warning, and the store starts empty; a later Save writes a good file next to it.
// A damaged file that cannot be moved aside is never written over, and neither is one this
// user may not read (a permission error is not damage: that file is left where it is).
class Prefs {
  public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store now; on failure logs an error, keeps the changes and returns false.
    static bool Save();
    // Writes the store if anything changed since the last write (the app calls it on quit).
    static bool Flush();
    // Writes the changes made since the last write or the last try. The app calls it after every
    // frame, so a change reaches storage at once even when the run is killed before it quits; a
    // write that failed is tried again once something changes, not every frame (Flush at quit
    // always tries).
    static bool WriteChanges();

    // Forgets everything in memory without writing: the next use reads the file again.
    static void ResetForTests();
};

}  // namespace engine

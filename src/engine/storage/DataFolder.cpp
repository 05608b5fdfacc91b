// Finding and creating the persistent data folder.
#include "engine/storage/DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/ProcessInfo.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FolderState {
    std::mutex mutex;
    fs::path override;
    std::optional<fs::path> resolved;
    bool created = false;
    bool errorLogged = false;
    int lockHandle = -1;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal();
}

fs::path ResolveDefault() {
    // The base-directory convention says relative values are invalid and must be ignored.
    fs::path xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "puzzlewink";
    fs::path home = Env("HOME");
    if (!home.empty()) return home / ".local" / "share" / "puzzlewink";
    fs::path fallback = Absolute("puzzlewink-data");
    Log::Warning("[DataFolder] HOME is not set; keeping game data in '" + fallback.string() + "'");
    return fallback;
}

// Expects the state's mutex to be held.
FileResult EnsureLocked(FolderState& s) {
    if (!s.resolved) {
        s.resolved = s.override.empty() ? ResolveDefault() : s.override;
        s.created = false;
        s.errorLogged = false;
    }
    if (s.created) return {};
    const fs::path& folder = *s.resolved;
    std::error_code ec;
    fs::create_directories(folder, ec);
    FileResult result;
    if (!ec && !fs::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        result.code = ec;
        result.error = "cannot create the data folder '" + folder.string() + "': " + ec.message();
        if (!s.errorLogged) {
            s.errorLogged = true;
            Log::Error("[DataFolder] " + result.error);
        }
        return result;
    }
    s.created = true;
    // A process killed in the middle of a save leaves its temporary file behind; nothing else
    // would ever remove it.
    for (const fs::path& stale : RemoveStaleTemporaries(folder))
        Log::Info("[DataFolder] removed the temporary file '" + stale.filename().string() +
                  "' of an interrupted write");
    return result;
}

}  // namespace

void DataFolder::SetOverride(const fs::path& folder) {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    s.override = folder.empty() ? fs::path() : Absolute(folder);
    s.resolved.reset();
    UnlockFile(s.lockHandle);  // the lock belongs to the folder left behind
    s.lockHandle = -1;
}

fs::path DataFolder::Path() {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLocked(s);
    return *s.resolved;
}

fs::path DataFolder::Join(std::string_view name) {
    return Path() / fs::path(name);
}

FileResult DataFolder::Ensure() {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    return EnsureLocked(s);
}

FileResult DataFolder::Lock(bool* heldElsewhere) {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    if (heldElsewhere) *heldElsewhere = false;
    if (FileResult r = EnsureLocked(s); !r) return r;
    if (s.lockHandle >= 0) return {};
    FileLockResult taken = LockFile(*s.resolved / kLockFileName);
    if (taken.handle < 0) {
        if (heldElsewhere) *heldElsewhere = taken.heldElsewhere;
        FileResult r;
        r.code = std::make_error_code(
            taken.heldElsewhere ? std::errc::resource_unavailable_try_again : std::errc::io_error);
        r.error = taken.error;
        return r;
    }
    s.lockHandle = taken.handle;
    return {};
}

void DataFolder::Unlock() {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    UnlockFile(s.lockHandle);
    s.lockHandle = -1;
}

void DataFolder::Reset() {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    UnlockFile(s.lockHandle);
    s.lockHandle = -1;
    s.override.clear();
    s.resolved.reset();
    s.created = false;
    s.errorLogged = false;
}

}  // namespace engine

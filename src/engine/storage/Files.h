// Whole-file reads, crash-safe atomic writes, copies, removals and moving damaged files aside,
// reporting errors as values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

// Outcome of a file operation: success, or a message naming the file and the reason.
struct FileResult {
    std::string error;     // empty on success
    std::error_code code;  // the system reason when there is one

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    // True when the operation failed only because the file does not exist.
    bool notFound() const { return !ok() && code == std::errc::no_such_file_or_directory; }
    // True when a read was refused because the file is larger than the caller's limit.
    bool tooLarge() const { return !ok() && code == std::errc::file_too_large; }
    // True when the file is there but this user may not read or write it: not damage, so the
    // file is left where it is and never written over.
    bool permissionDenied() const {
        return !ok() &&
               (code == std::errc::permission_denied || code == std::errc::operation_not_permitted);
    }
};

// A value read from a file, or the reason it could not be.
template <class T>
struct FileValue : FileResult {
    T value{};
};

using Bytes = std::vector<std::uint8_t>;

// The largest file a whole-file read accepts unless told otherwise. Saves, preferences and content
// files are far smaller, so anything bigger is damage (or a sparse file) and is refused before any
// memory is reserved for it.
inline constexpr std::uint64_t kMaxReadBytes = 64ull << 20;

struct ReadOptions {
    std::uint64_t maxBytes = kMaxReadBytes;  // larger files fail with tooLarge()
    // False for files the game itself keeps: a symbolic link in their place is refused rather
    // than followed to a file the game never wrote.
    bool followLinks = true;
};

// Reads a whole regular file. Running out of memory is reported as a failure, not thrown. A named
// pipe, device or socket in the file's place is refused at once (never waited on).
FileValue<Bytes> ReadFileBytes(const std::filesystem::path& path, ReadOptions options = {});
FileValue<std::string> ReadFileText(const std::filesystem::path& path, ReadOptions options = {});

// Replaces `path` with `bytes` so that a crash or a full disk never leaves a torn file: the data
// goes to a uniquely named temporary file in the same folder, is flushed to the disk, then
// renamed over the target, and the folder entry is flushed. On failure the temporary file is
// removed and the previous file, if any, is left untouched.
FileResult WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
FileResult WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

// Copies a regular file onto `to` (replacing it atomically, as WriteFileAtomic does).
FileResult CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file. A file that is already absent counts as removed; a folder is refused.
FileResult RemoveFile(const std::filesystem::path& path);

// Renames a damaged file (or whatever sits at `path`) to the first free "<path>.bad",
// "<path>.bad.1", "<path>.bad.2"... so that no older copy is ever overwritten. A rename needs no
// free space, so this works on a full disk. `value` is the new name.
FileValue<std::filesystem::path> MoveAside(const std::filesystem::path& path);

// Removes the temporary files WriteFileAtomic leaves in `folder` when its process is killed in
// the middle of a write: only names of its own pattern whose writing process is gone. Returns
// the names removed.
std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder);

// Appends to a log-like file that is rotated at a size limit: when a write would take the file
// past `rotateAtBytes`, the file is renamed to "<path>.1" (replacing the older copy) and a new
// one is started, so the file and its one older copy together stay within twice the limit. A
// link, folder or special file in the file's place is refused, never followed or waited on.
class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    FileResult Open(const std::filesystem::path& path, std::uint64_t rotateAtBytes);
    // Writes `text` whole (rotating first when needed); on failure nothing is half-written
    // unless the disk itself failed in the middle.
    FileResult Append(std::string_view text);
    void Close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

  private:
    FileResult Rotate();
    std::filesystem::path path_;
    std::uint64_t limit_ = 0;
    std::uint64_t size_ = 0;
    int fd_ = -1;
};

// Opens, appends `text` and closes (one write, so a crash leaves at most one torn last line).
FileResult AppendToFile(const std::filesystem::path& path, std::string_view text,
                        std::uint64_t rotateAtBytes);

// Which step a test makes fail: reading file contents, or MoveAside's rename.
enum class FileOp { Read, MoveAside };

// While alive, every `op` fails with the system error `err`, so tests can meet faults (a disk
// read error, a damaged file that cannot be moved) that permissions cannot cause for the
// superuser.
class ScopedFileFault {
  public:
    ScopedFileFault(FileOp op, int err);
    ~ScopedFileFault();
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

  private:
    FileOp op_;
};

// Called with the path after every successful atomic write and removal, so a platform whose
// storage is not durable by itself (the browser's) can persist the change. Null removes it.
void SetFileChangeHook(std::function<void(const std::filesystem::path&)> hook);

}  // namespace engine

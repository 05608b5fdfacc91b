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

// Reads a whole regular file. Running out of memory is reported as a failure, not thrown.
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

// Whole-file reads, crash-safe atomic writes, copies and removals that report errors as values.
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
};

// A value read from a file, or the reason it could not be.
template <class T>
struct FileValue : FileResult {
    T value{};
};

using Bytes = std::vector<std::uint8_t>;

// Reads a whole regular file.
FileValue<Bytes> ReadFileBytes(const std::filesystem::path& path);
FileValue<std::string> ReadFileText(const std::filesystem::path& path);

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

// Called with the path after every successful atomic write and removal, so a platform whose
// storage is not durable by itself (the browser's) can persist the change. Null removes it.
void SetFileChangeHook(std::function<void(const std::filesystem::path&)> hook);

}  // namespace engine

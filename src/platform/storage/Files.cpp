// File helpers on POSIX descriptors (Linux desktop, headless and the Emscripten file system).
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads, replaces, copies, removes and sets aside whole files with POSIX calls, turning system
// errors into FileResult values through Failure. Both read functions share ReadAll, and a copy is
// a bounded read followed by an atomic write. Writes go to a temporary file that is renamed over
// the target, and RemoveStaleTemporaries later recognises such names when their process has died.
// Successful writes and removals end by telling the change hook. The fault table, the temporary
// name counter and that hook are shared by the whole process.
FileResult Failure(std::string message, int err) {
    FileResult r;
    r.code = std::error_code(err, std::generic_category());
    r.error = std::move(message) + ": " + r.code.message();
    return r;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Closes a descriptor on every path out of a function.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result (a delayed write error can surface here).
    int Close() {
        int rc = ::close(fd_);
        // Marks the descriptor as gone so the destructor does not close the same number again,
        // which by then could belong to another open file.
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

template <class Container>
FileValue<Container> ReadAll(const fs::path& path) {
    FileValue<Container> out;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        static_cast<FileResult&>(out) = Failure("cannot open " + Quote(path), err);
        return out;
    }
    Fd guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        static_cast<FileResult&>(out) = Failure("cannot read " + Quote(path), err);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        static_cast<FileResult&>(out) =
            Failure("cannot read " + Quote(path) + " (not a regular file)", EISDIR);
        return out;
    }
    // The size is only a hint: the file may change while it is read.
    if (st.st_size > 0) out.value.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            int err = errno;
            if (err == EINTR) continue;
            static_cast<FileResult&>(out) = Failure("cannot read " + Quote(path), err);
            out.value.clear();
            return out;
        }
        if (n == 0) break;
        out.value.insert(out.value.end(), buffer, buffer + n);
    }
    return out;
}

// A write may take only part of the data: if 4 of 10 bytes are accepted, the loop goes on with the
// remaining 6. On false, errno holds the reason for the caller.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // no progress: never spin
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name that no other writer in this or another process uses at the same time; O_EXCL on
// creation settles the rare collision.
std::function<void(const fs::path&)>& ChangeHook() {
    static std::function<void(const fs::path&)> hook;
    return hook;
}

void NotifyChanged(const fs::path& path) {
    if (const auto& hook = ChangeHook()) hook(path);
}

// The pid separates processes and the counter separates writes within one. TemporaryWriterPid
// parses this format, so the two must change together.
fs::path TempNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%llx", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(ticks) & 0xffffffULL);
    fs::path name = target.filename();
    name = "." + name.string() + suffix;
    // Staying in the target's folder keeps the later rename within one file system, where it can
    // replace the target in one step.
    return target.parent_path() / name;
}

}  // namespace

void SetFileChangeHook(std::function<void(const fs::path&)> hook) {
    ChangeHook() = std::move(hook);
}

FileValue<Bytes> ReadFileBytes(const fs::path& path) {
    return ReadAll<Bytes>(path);
}

FileValue<std::string> ReadFileText(const fs::path& path) {
    return ReadAll<std::string>(path);
}

FileResult WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const std::string what = "cannot write " + Quote(path);
    // A path ending in a slash has an empty file name, so there is nothing to replace.
    if (path.empty() || path.filename().empty()) return Failure(what, EINVAL);
    fs::path folder = path.parent_path();
    // A bare file name has no parent, yet the folder must be opened by name for the final flush.
    if (folder.empty()) folder = ".";

    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameFor(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name collision or an interrupted call is worth another attempt; an error such as
        // a missing folder would just repeat.
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        int err = errno;
        return Failure(what + " (no temporary file in " + Quote(folder) + ")", err);
    }

    Fd guard(fd);
    auto fail = [&](const char* step) {
        // Taken before the cleanup, whose own calls could overwrite the reason.
        int err = errno;
        // After a failed close or rename the descriptor is already closed and get() gives -1.
        if (guard.get() >= 0) guard.Close();
        ::unlink(temp.c_str());
        return Failure(what + " (" + step + ")", err);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("write");
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete contents.
    if (::fsync(fd) != 0) return fail("flush to disk");
    // Closing before the rename lets a late write error still stop the replacement.
    if (guard.Close() != 0) return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename into place");

    // Make the rename itself durable. The new contents are already complete under the final
    // name, so a folder that cannot be flushed (some file systems refuse) is not a failure:
    // at worst a power cut brings back the previous whole file.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        Fd dirGuard(dirFd);
        (void)::fsync(dirFd);
    }
    NotifyChanged(path);
    return {};
}

FileResult WriteFileAtomic(const fs::path& path, std::string_view text) {
    return WriteFileAtomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size()));
}

FileResult CopyFile(const fs::path& from, const fs::path& to) {
    auto source = ReadFileBytes(from);
    if (!source.ok()) {
        // Copies just the error and code, so notFound() on the result refers to the source file.
        FileResult r = source;
        r.error = "cannot copy to " + Quote(to) + ": " + r.error;
        return r;
    }
    return WriteFileAtomic(to, std::span<const std::uint8_t>(source.value));
}

FileResult RemoveFile(const fs::path& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder is removed as a link and its target
    // stays.
    if (::lstat(path.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT) return {};
        return Failure("cannot remove " + Quote(path), err);
    }
    if (S_ISDIR(st.st_mode)) return Failure("cannot remove " + Quote(path) + " (a folder)", EISDIR);
    if (::unlink(path.c_str()) != 0) {
        int err = errno;
        // The file may vanish between the two calls; that also counts as removed.
        if (err != ENOENT) return Failure("cannot remove " + Quote(path), err);
    }
    NotifyChanged(path);
    return {};
}

}  // namespace engine

// File helpers on POSIX descriptors (Linux desktop, headless and the Emscripten file system).
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <new>

#include "engine/core/ProcessInfo.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

FileResult Failure(std::string message, int err) {
    FileResult r;
    r.code = std::error_code(err, std::generic_category());
    r.error = std::move(message) + ": " + r.code.message();
    return r;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// A folder fails as one; named pipes, devices and sockets say what they are.
FileResult NotRegular(const std::string& what, mode_t mode) {
    if (S_ISDIR(mode)) return Failure(what + " (a folder)", EISDIR);
    const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a regular file";
    return Failure(what + " (" + kind + ")", ENODEV);
}

// Opening with O_NOFOLLOW refuses a link with ELOOP; say so in words.
FileResult OpenFailure(const std::string& what, int err, bool noFollow) {
    if (err == ELOOP && noFollow) return Failure(what + " (a symbolic link, not followed)", ELOOP);
    return Failure(what, err);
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
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// Faults a test has switched on (0: none), one per FileOp.
std::atomic<int> g_faults[2] = {0, 0};

int FaultFor(FileOp op) {
    return g_faults[static_cast<int>(op)].load(std::memory_order_relaxed);
}

template <class Container>
FileValue<Container> ReadAll(const fs::path& path, const ReadOptions& options) {
    FileValue<Container> out;
    int fd;
    // Non-blocking so that a named pipe in the file's place fails the regular-file check below
    // instead of waiting for a writer forever; regular files ignore the flag.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (options.followLinks ? 0 : O_NOFOLLOW);
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        static_cast<FileResult&>(out) =
            OpenFailure("cannot open " + Quote(path), err, !options.followLinks);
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
        static_cast<FileResult&>(out) = NotRegular("cannot read " + Quote(path), st.st_mode);
        return out;
    }
    auto tooLarge = [&] {
        out.value = Container();
        static_cast<FileResult&>(out) = Failure("cannot read " + Quote(path) + " (larger than " +
                                                    std::to_string(options.maxBytes) + " bytes)",
                                                EFBIG);
        return out;
    };
    if (static_cast<std::uint64_t>(st.st_size) > options.maxBytes) return tooLarge();
    try {
        // The size is only a hint: the file may change while it is read.
        if (st.st_size > 0) out.value.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[64 * 1024];
        for (;;) {
            ssize_t n = FaultFor(FileOp::Read) ? -1 : ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                int err = FaultFor(FileOp::Read) ? FaultFor(FileOp::Read) : errno;
                if (err == EINTR) continue;
                out.value = Container();
                static_cast<FileResult&>(out) = Failure("cannot read " + Quote(path), err);
                return out;
            }
            if (n == 0) break;
            if (out.value.size() + static_cast<std::size_t>(n) > options.maxBytes)
                return tooLarge();
            out.value.insert(out.value.end(), buffer, buffer + n);
        }
    } catch (const std::bad_alloc&) {
        out.value = Container();
        static_cast<FileResult&>(out) = Failure("cannot read " + Quote(path), ENOMEM);
    }
    return out;
}

// Splits "<anything>.tmp-<pid>-<n>-<hex>" (TempNameFor's pattern) and gives the pid, or 0.
long TemporaryWriterPid(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    std::size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return 0;
    const char* p = name.data() + at + 5;
    const char* end = name.data() + name.size();
    long pid = 0;
    auto [afterPid, e1] = std::from_chars(p, end, pid);
    if (e1 != std::errc() || pid <= 0 || afterPid == end || *afterPid != '-') return 0;
    unsigned counter = 0;
    auto [afterCounter, e2] = std::from_chars(afterPid + 1, end, counter);
    if (e2 != std::errc() || afterCounter == end || *afterCounter != '-') return 0;
    unsigned long long ticks = 0;
    auto [afterTicks, e3] = std::from_chars(afterCounter + 1, end, ticks, 16);
    if (e3 != std::errc() || afterTicks != end) return 0;
    return pid;
}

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

fs::path TempNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%llx", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(ticks) & 0xffffffULL);
    fs::path name = target.filename();
    name = "." + name.string() + suffix;
    return target.parent_path() / name;
}

}  // namespace

void SetFileChangeHook(std::function<void(const fs::path&)> hook) {
    ChangeHook() = std::move(hook);
}

FileValue<Bytes> ReadFileBytes(const fs::path& path, ReadOptions options) {
    return ReadAll<Bytes>(path, options);
}

FileValue<std::string> ReadFileText(const fs::path& path, ReadOptions options) {
    return ReadAll<std::string>(path, options);
}

FileResult WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const std::string what = "cannot write " + Quote(path);
    if (path.empty() || path.filename().empty()) return Failure(what, EINVAL);
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameFor(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        int err = errno;
        return Failure(what + " (no temporary file in " + Quote(folder) + ")", err);
    }

    Fd guard(fd);
    auto fail = [&](const char* step) {
        int err = errno;
        if (guard.get() >= 0) guard.Close();
        ::unlink(temp.c_str());
        return Failure(what + " (" + step + ")", err);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("write");
    if (::fsync(fd) != 0) return fail("flush to disk");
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
        FileResult r = source;
        r.error = "cannot copy to " + Quote(to) + ": " + r.error;
        return r;
    }
    return WriteFileAtomic(to, std::span<const std::uint8_t>(source.value));
}

FileResult RemoveFile(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        int err = errno;
        if (err == ENOENT) return {};
        return Failure("cannot remove " + Quote(path), err);
    }
    if (S_ISDIR(st.st_mode)) return Failure("cannot remove " + Quote(path) + " (a folder)", EISDIR);
    if (::unlink(path.c_str()) != 0) {
        int err = errno;
        if (err != ENOENT) return Failure("cannot remove " + Quote(path), err);
    }
    NotifyChanged(path);
    return {};
}

FileValue<fs::path> MoveAside(const fs::path& path) {
    FileValue<fs::path> out;
    // Far more than a player ever collects; past it the file stays where it is.
    constexpr int kMaxCopies = 100000;
    struct stat st {};
    for (int n = 0; n < kMaxCopies; ++n) {
        fs::path candidate = path;
        candidate += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        int err = errno == ENOENT ? FaultFor(FileOp::MoveAside) : errno;
        if (err == 0 && ::rename(path.c_str(), candidate.c_str()) != 0) err = errno;
        if (err != 0) {
            static_cast<FileResult&>(out) = Failure("cannot move " + Quote(path) + " aside", err);
            return out;
        }
        out.value = candidate;
        return out;
    }
    static_cast<FileResult&>(out) =
        Failure("cannot move " + Quote(path) + " aside (too many damaged copies)", EEXIST);
    return out;
}

std::vector<fs::path> RemoveStaleTemporaries(const fs::path& folder) {
    std::vector<fs::path> removed;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long pid = TemporaryWriterPid(name);
        if (pid == 0 || ProcessIsAlive(pid)) continue;
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path());
    }
    return removed;
}

AppendFile::~AppendFile() {
    Close();
}

void AppendFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FileResult AppendFile::Open(const fs::path& path, std::uint64_t rotateAtBytes) {
    Close();
    path_ = path;
    limit_ = rotateAtBytes;
    const std::string what = "cannot append to " + Quote(path);
    // A pipe without a reader would fail the open below with a puzzling "no such device";
    // what stands there is checked first (the open refuses links and never blocks anyway).
    struct stat before {};
    if (::lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode) && !S_ISLNK(before.st_mode))
        return NotRegular(what, before.st_mode);
    int fd;
    do {
        fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenFailure(what, errno, true);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return Failure(what, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotRegular(what, st.st_mode);
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return {};
}

FileResult AppendFile::Rotate() {
    fs::path older = path_;
    older += ".1";
    Close();
    // The older copy is replaced whole by the rename; a folder in its place makes it fail, and
    // then the current file is kept as it is rather than emptied.
    if (::rename(path_.c_str(), older.c_str()) != 0) {
        int err = errno;
        FileResult reopened = Open(path_, limit_);
        (void)reopened;
        return Failure("cannot rotate " + Quote(path_) + " to " + Quote(older), err);
    }
    return Open(path_, limit_);
}

FileResult AppendFile::Append(std::string_view text) {
    if (fd_ < 0) return Failure("cannot append to " + Quote(path_) + " (not open)", EBADF);
    if (size_ > 0 && size_ + text.size() > limit_) {
        if (FileResult r = Rotate(); !r) return r;
    }
    if (!WriteAll(fd_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        return Failure("cannot append to " + Quote(path_), errno);
    size_ += text.size();
    return {};
}

FileResult AppendToFile(const fs::path& path, std::string_view text, std::uint64_t rotateAtBytes) {
    AppendFile file;
    if (FileResult r = file.Open(path, rotateAtBytes); !r) return r;
    FileResult r = file.Append(text);
    file.Close();
    return r;
}

ScopedFileFault::ScopedFileFault(FileOp op, int err) : op_(op) {
    g_faults[static_cast<int>(op)].store(err);
}

ScopedFileFault::~ScopedFileFault() {
    g_faults[static_cast<int>(op_)].store(0);
}

}  // namespace engine

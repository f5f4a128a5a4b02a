#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/user_notify.h"

namespace {

std::mutex g_hookMutex;
AtomicWriteFaultHook g_faultHook;
std::atomic<unsigned> g_temporaryCounter{0};

std::string ErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? text : "unknown error";
}

// Runs the fault hook for step; returns the injected errno or 0.
int InjectedFault(AtomicWriteStep step, const std::string& path)
{
    AtomicWriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_faultHook;
    }
    return hook ? hook(step, path) : 0;
}

// Performs one system call unless a fault is injected; on failure sets errno.
template <class Call>
bool Step(AtomicWriteStep step, const std::string& path, Call call)
{
    if (int injected = InjectedFault(step, path)) {
        errno = injected;
        return false;
    }
    return call();
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a write to path really changes: a symbolic link is followed to its final
// target, also when that target does not exist yet, so that the link itself stays.
// Fails with errno ELOOP on a cycle.
bool ResolveLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info{};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true; // a missing or ordinary file is written where it is
        std::string link(PATH_MAX, '\0');
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<size_t>(n));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Windows refuses to write a read-only file, and so do we, although rename() would
// replace it. Root passes every access() check, so a file without any write bit
// counts as read-only whoever we are.
bool IsReadOnly(const std::string& path, const struct stat& info, std::string& why)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        why = "it has no write permission";
        return true;
    }
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        why = ErrorText(errno);
        return true;
    }
    return false;
}

// The temporary file of a write to target by process pid: "<target>.tmp<pid>-<n>".
std::string TemporaryPrefix(const std::string& target, pid_t pid)
{
    return target + ".tmp" + std::to_string(pid) + "-";
}

// The process id in a temporary file's name of a write to the file named base, or 0
// when name is not such a temporary file.
pid_t TemporaryOwner(std::string_view name, std::string_view base)
{
    constexpr std::string_view kMark = ".tmp";
    if (name.size() <= base.size() + kMark.size() || name.substr(0, base.size()) != base
        || name.substr(base.size(), kMark.size()) != kMark)
        return 0;
    std::string_view rest = name.substr(base.size() + kMark.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
        return 0;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return 0;
    pid_t pid = 0;
    for (char c : rest.substr(0, dash))
        pid = pid * 10 + (c - '0');
    return pid;
}

// A write that was killed leaves its temporary file beside the target. Removes those
// of processes that no longer run; a running process (this one included, whose other
// threads may be writing the same file) keeps its own.
void RemoveLeftoverTemporaries(const std::string& target, const std::string& folder)
{
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, base);
        if (owner <= 0 || owner == getpid())
            continue;
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue; // running, or someone else's we may not signal: still there
        const std::string path = folder + "/" + entry->d_name;
        struct stat info{};
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(path.c_str());
    }
    closedir(dir);
}

} // namespace

void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_faultHook = std::move(hook);
}

namespace {

// The file a write of path replaces, after its links: whether it exists as a
// regular file (whose mode the new file keeps), and a failure when it may not
// be written.
struct WriteTarget {
    std::string path;
    struct stat existing{};
    bool keepMode = false;
};

FileWriteResult FindWriteTarget(const std::string& path, WriteTarget& target)
{
    if (path.empty())
        return FileWriteResult::Failure("no file name");
    if (!ResolveLinks(path, target.path))
        return FileWriteResult::Failure("cannot follow the link " + path + ": " + ErrorText(errno));
    target.keepMode = stat(target.path.c_str(), &target.existing) == 0 && S_ISREG(target.existing.st_mode);
    std::string readOnlyWhy;
    if (target.keepMode && IsReadOnly(target.path, target.existing, readOnlyWhy))
        return FileWriteResult::Failure("the file is read-only: " + readOnlyWhy);
    return FileWriteResult::Success();
}

FileWriteResult WriteToTarget(const std::string& path, const WriteTarget& found, std::string_view bytes)
{
    const std::string& target = found.path;
    const struct stat& existing = found.existing;
    const bool keepMode = found.keepMode;
    const std::string folder = FolderOf(target);

    RemoveLeftoverTemporaries(target, folder);

    std::string temporary;
    int fd = -1;
    if (!Step(AtomicWriteStep::CreateTemporary, path, [&] {
            for (int attempt = 0; attempt < 100; ++attempt) {
                temporary = TemporaryPrefix(target, getpid()) + std::to_string(g_temporaryCounter++);
                fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd >= 0 || errno != EEXIST)
                    break;
            }
            return fd >= 0;
        }))
        return FileWriteResult::Failure("cannot create a temporary file in " + folder + ": " + ErrorText(errno));

    auto fail = [&](const std::string& what) {
        FileWriteResult result = FileWriteResult::Failure(what + ": " + ErrorText(errno));
        if (fd >= 0)
            close(fd);
        unlink(temporary.c_str());
        return result;
    };

    if (keepMode)
        fchmod(fd, existing.st_mode & 07777);
    if (!Step(AtomicWriteStep::Write, path, [&] { return WriteAll(fd, bytes); }))
        return fail("cannot write");
    if (!Step(AtomicWriteStep::Sync, path, [&] { return fsync(fd) == 0; }))
        return fail("cannot flush to disk");
    // The descriptor is gone after close() whatever it returns, injected or not.
    int closeError = InjectedFault(AtomicWriteStep::Close, path);
    if (close(fd) != 0 && closeError == 0)
        closeError = errno;
    fd = -1;
    if (closeError != 0) {
        errno = closeError;
        return fail("cannot close");
    }
    if (!Step(AtomicWriteStep::Rename, path, [&] { return rename(temporary.c_str(), target.c_str()) == 0; }))
        return fail("cannot replace the file");

    // The new contents are in place now; a folder that cannot be flushed means they
    // might not survive a crash, which the caller should still hear about.
    bool folderSynced = Step(AtomicWriteStep::SyncFolder, path, [&] {
        int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return false;
        bool ok = fsync(dir) == 0 || errno == EINVAL;
        int saved = errno;
        close(dir);
        errno = saved;
        return ok;
    });
    if (!folderSynced)
        return FileWriteResult::Failure("the file was written but its folder " + folder
                                        + " could not be flushed to disk: " + ErrorText(errno));
    return FileWriteResult::Success();
}

} // namespace

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    WriteTarget target;
    FileWriteResult found = FindWriteTarget(path, target);
    return found.ok ? WriteToTarget(path, target, bytes) : found;
}

FileWriteResult UpdateFileAtomically(const std::string& path, std::string_view bytes, std::string_view current)
{
    WriteTarget target;
    FileWriteResult found = FindWriteTarget(path, target);
    if (!found.ok)
        return found;
    if (target.keepMode && bytes == current) {
        // Nothing to write, but a killed write's leftovers still go.
        RemoveLeftoverTemporaries(target.path, FolderOf(target.path));
        return FileWriteResult::Success();
    }
    return WriteToTarget(path, target, bytes);
}

FileWriteResult ReadWholeFile(const std::string& path, std::string& bytes, bool* missing)
{
    bytes.clear();
    if (missing)
        *missing = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            if (missing)
                *missing = true;
            return FileWriteResult::Failure("not found");
        }
        return FileWriteResult::Failure(ErrorText(error));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            close(fd);
            bytes.clear();
            return FileWriteResult::Failure(ErrorText(error));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return FileWriteResult::Success();
}

bool ReportSaveResult(const std::string& path, const FileWriteResult& result)
{
    if (!result.ok)
        NotifyUser("Save Failed: " + path + "\r\n" + result.reason);
    return result.ok;
}

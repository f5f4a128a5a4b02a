/*
 * Holds an exclusive flock on a lock file for as long as the object keeps its descriptor.
 * TryAcquire stores the descriptor in m_fd only once the lock is taken, so m_fd >= 0 means held;
 * Release, which the destructor also calls, resets it to -1.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"

CInstanceLock::~CInstanceLock()
{
    Release();
}

CInstanceLock::Result CInstanceLock::TryAcquire(const std::string& name, const std::string& folder)
{
    m_error.clear();
    // While a lock is held, a further call succeeds without looking at name or folder.
    if (m_fd >= 0)
        return Result::Acquired;
    if (name.empty() || name.find('/') != std::string::npos) {
        m_error = "Invalid lock name \"" + name + "\"";
        return Result::Failed;
    }
    const std::string dir = folder.empty() ? RuntimeLockDir() : folder;
    if (dir.empty()) {
        m_error = "No private runtime folder for the lock file (XDG_RUNTIME_DIR unset and /tmp/kpa-cp-" +
                  std::to_string(getuid()) + " not usable)";
        return Result::Failed;
    }
    m_path = dir + "/" + name + ".lock";
    // O_CLOEXEC keeps an exec'd child from inheriting the descriptor, which would hold the lock
    // after we exit.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = "Cannot open " + m_path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = "Cannot lock " + m_path + ": " + std::strerror(error);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void CInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

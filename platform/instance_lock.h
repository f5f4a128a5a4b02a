#pragma once

#include <string>

// The single-instance check: an exclusive flock on a lock file in the user's
// runtime folder, held until the object goes (or the process ends, when the
// kernel drops it, so a crashed instance never blocks the next start).
class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };

    // Takes the lock named `name` in `folder` (RuntimeLockDir() when empty).
    // HeldElsewhere when another process holds it; Failed when no lock file can be
    // made or locked (an unusable runtime folder, no permission), with the reason
    // in Error().
    Result TryAcquire(const std::string& name, const std::string& folder = {});
    // True only when the lock was taken.
    bool Acquire(const std::string& name, const std::string& folder = {})
    {
        return TryAcquire(name, folder) == Result::Acquired;
    }
    const std::string& Error() const { return m_error; }
    bool IsHeld() const { return m_fd >= 0; }
    void Release();
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_error;
};

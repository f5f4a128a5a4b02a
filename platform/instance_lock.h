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

    // Takes the lock named `name` in `folder` (RuntimeLockDir() when empty).
    // False when another process holds it, or when no lock file can be made.
    bool Acquire(const std::string& name, const std::string& folder = {});
    bool IsHeld() const { return m_fd >= 0; }
    void Release();
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

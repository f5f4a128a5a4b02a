#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Keeps one bank frame on the bus whole: a coefficient upload switches register
// 0x7E to a bank, writes its words and switches back, and a write of another
// thread in between would land in the wrong bank. A frame holds the lock from its
// bank switch to its reset; every single transfer takes it for its own duration,
// so it waits for a running frame. The owner may take it again (a frame's own
// writes).
//
// The thread holding a frame may hand work to the GUI thread (the log line of each
// write is sent synchronously), so the GUI thread must never simply block on a
// frame another thread holds: it serves its queued work while it waits.
class CFrameLock {
public:
    void Lock();
    void Unlock();
    bool IsHeldByThisThread() const;

    // The GUI thread and what it runs to serve its queue once while it waits for a
    // frame another thread holds; an empty function removes it.
    void SetGuiWait(std::thread::id guiThread, std::function<void()> serveOnce);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
    std::thread::id m_guiThread;
    std::function<void()> m_serveOnce;
};

// One bank frame (or one transfer) of the calling thread, on the device manager's lock.
class CFrameScope {
public:
    CFrameScope();
    explicit CFrameScope(CFrameLock& lock);
    ~CFrameScope();
    CFrameScope(const CFrameScope&) = delete;
    CFrameScope& operator=(const CFrameScope&) = delete;

private:
    CFrameLock& m_lock;
};

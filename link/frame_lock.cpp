/*
 * A recursive lock built from a briefly held mutex, an owner id and a depth count. Waiting threads
 * sleep on the condition variable until the depth is 0, while the GUI thread runs its queue
 * between short waits. The scope class ties one Lock to one Unlock by its lifetime.
 */
#include "link/frame_lock.h"

#include "link/device_manager.h"

void CFrameLock::Lock()
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return;
    }
    if (me == m_guiThread && m_serveOnce) {
        // Copied, then run with the mutex released, so the owner can unlock and SetGuiWait can
        // swap the function meanwhile.
        const std::function<void()> serve = m_serveOnce;
        while (m_depth > 0) {
            lock.unlock();
            serve();
            lock.lock();
            // Not a spin: the owner's release wakes us, and its hand-offs are
            // served on the next turn.
            m_free.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_depth == 0; });
        }
    } else {
        m_free.wait(lock, [this] { return m_depth == 0; });
    }
    m_owner = me;
    m_depth = 1;
}

// A call from a thread that is not the owner changes nothing; a depth of 2 drops to 1 and the lock
// stays held.
void CFrameLock::Unlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_depth == 0 || m_owner != std::this_thread::get_id())
            return;
        if (--m_depth > 0)
            return;
        m_owner = {};
    }
    m_free.notify_all();
}

bool CFrameLock::IsHeldByThisThread() const
{
    std::lock_guard lock(m_mutex);
    return m_depth > 0 && m_owner == std::this_thread::get_id();
}

void CFrameLock::SetGuiWait(std::thread::id guiThread, std::function<void()> serveOnce)
{
    std::lock_guard lock(m_mutex);
    m_guiThread = serveOnce ? guiThread : std::thread::id();
    m_serveOnce = std::move(serveOnce);
}

CFrameScope::CFrameScope() : CFrameScope(CDeviceManager::GetInstance().FrameLock()) {}

CFrameScope::CFrameScope(CFrameLock& lock) : m_lock(lock)
{
    m_lock.Lock();
}

CFrameScope::~CFrameScope()
{
    m_lock.Unlock();
}

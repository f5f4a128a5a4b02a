#include "platform/ui/qt_message_hub.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

// Messages for the GUI thread go into one queue guarded by a std::mutex, and an
// eventfd watched by the GUI thread's event loop wakes it. No Qt object crosses a
// thread, so ThreadSanitizer sees every hand-off (Debian's Qt is not instrumented).
namespace {

struct HandOff {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int64_t result = 0;

    void Finish(int64_t value)
    {
        {
            std::lock_guard lock(mutex);
            if (finished)
                return;
            finished = true;
            result = value;
        }
        done.notify_all();
    }
    int64_t Wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return finished; });
        return result;
    }
};

struct QueuedItem {
    CMessageTarget* target = nullptr;   // null for RunOnGuiThread work
    KpaMessage message;
    std::function<void()> work;
    std::shared_ptr<HandOff> handOff;   // set when the sender waits
};

int64_t Deliver(CMessageTarget* target, const KpaMessage& msg)
{
    AssertOnGuiThread("CMessageTarget::OnKpaMessage");
    return target->OnKpaMessage(msg);
}

class Dispatcher {
public:
    Dispatcher()
    {
        m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { Drain(); });
    }

    bool IsOwnThread() const { return std::this_thread::get_id() == m_thread; }

    void Enqueue(QueuedItem item)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(item));
        }
        const uint64_t one = 1;
        (void)!write(m_fd, &one, sizeof one);
    }

    size_t Count(const CMessageTarget* target)
    {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const auto& item : m_queue)
            n += item.target == target ? 1 : 0;
        return n;
    }

    // A target that goes away drops its queued messages; waiting senders get 0.
    void Forget(const CMessageTarget* target)
    {
        std::deque<QueuedItem> dropped;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_queue.begin(); it != m_queue.end();) {
                if (it->target == target) {
                    dropped.push_back(std::move(*it));
                    it = m_queue.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& item : dropped)
            if (item.handOff)
                item.handOff->Finish(0);
    }

private:
    void Drain()
    {
        uint64_t counter = 0;
        (void)!read(m_fd, &counter, sizeof counter);
        // A handler may open a modal box whose nested loop drains further items,
        // as Windows delivers sent messages inside a modal loop.
        for (;;) {
            QueuedItem item;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                    return;
                item = std::move(m_queue.front());
                m_queue.pop_front();
                // The wake-up that brought us here was for everything queued. If
                // this item's handler waits in a nested loop (a modal box, the GUI's
                // wait for a frame whose owner hands its log line over), that loop
                // must be woken for the items behind it, or they wait for ever.
                if (!m_queue.empty()) {
                    const uint64_t one = 1;
                    (void)!write(m_fd, &one, sizeof one);
                }
            }
            int64_t result = 0;
            if (item.work)
                item.work();
            else if (item.target)
                result = Deliver(item.target, item.message);
            if (item.handOff)
                item.handOff->Finish(result);
        }
    }

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    const std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<QueuedItem> m_queue;
};

// Written once, on the GUI thread; workers read it to find out whether there is
// a GUI thread to hand their calls to.
std::atomic<Dispatcher*> g_dispatcher{nullptr};

Dispatcher* GetDispatcher()
{
    return g_dispatcher.load(std::memory_order_acquire);
}

Dispatcher* HubOrComplain(const char* caller)
{
    Dispatcher* d = GetDispatcher();
    if (!d)
        std::fprintf(stderr, "%s: message hub not initialised\n", caller);
    return d;
}

}  // namespace

bool InitMessageHub()
{
    if (GetDispatcher())
        return true;
    // The eventfd's notifier must live on the thread that runs the application's
    // event loop, or nothing would ever drain the queue.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        std::fprintf(stderr, "InitMessageHub: no QCoreApplication yet\n");
        return false;
    }
    if (app->thread() != QThread::currentThread()) {
        std::fprintf(stderr, "InitMessageHub: not on the application's thread\n");
        return false;
    }
    g_dispatcher.store(new Dispatcher, std::memory_order_release);
    return true;
}

CMessageTarget::CMessageTarget()
{
    InitMessageHub();
    AssertOnGuiThread("CMessageTarget::CMessageTarget");
}

CMessageTarget::~CMessageTarget()
{
    AssertOnGuiThread("CMessageTarget::~CMessageTarget");
    GetDispatcher()->Forget(this);
}

size_t CMessageTarget::QueuedCount() const
{
    // A target exists only where the hub does: its constructor made sure.
    return GetDispatcher()->Count(this);
}

bool IsGuiThread()
{
    Dispatcher* d = GetDispatcher();
    return d && d->IsOwnThread();
}

void AssertOnGuiThread(const char* where)
{
    if (IsGuiThread())
        return;
    std::fprintf(stderr, "%s: not on the GUI thread\n", where);
    std::abort();
}

int64_t SendKpaMessage(CMessageTarget* target, KpaMessage msg)
{
    Dispatcher* d = HubOrComplain("SendKpaMessage");
    if (!d || !target)
        return 0;
    if (d->IsOwnThread())
        return Deliver(target, msg);
    auto handOff = std::make_shared<HandOff>();
    d->Enqueue(QueuedItem{target, std::move(msg), {}, handOff});
    return handOff->Wait();
}

bool PostKpaMessage(CMessageTarget* target, KpaMessage msg)
{
    Dispatcher* d = HubOrComplain("PostKpaMessage");
    if (!d || !target)
        return false;
    d->Enqueue(QueuedItem{target, std::move(msg), {}, nullptr});
    return true;
}

bool RunOnGuiThread(const std::function<void()>& work)
{
    Dispatcher* d = HubOrComplain("RunOnGuiThread");
    if (!d)
        return false;
    if (d->IsOwnThread()) {
        work();
        return true;
    }
    auto handOff = std::make_shared<HandOff>();
    d->Enqueue(QueuedItem{nullptr, KpaMessage{}, work, handOff});
    handOff->Wait();
    return true;
}

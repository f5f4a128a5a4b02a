#include "platform/ui/qt_message_hub.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>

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

class Dispatcher {
public:
    Dispatcher()
    {
        m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { Drain(); });
        m_thread = QThread::currentThread();
    }

    QThread* Thread() const { return m_thread; }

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
            }
            int64_t result = 0;
            if (item.work)
                item.work();
            else if (item.target)
                result = item.target->OnKpaMessage(item.message);
            if (item.handOff)
                item.handOff->Finish(result);
        }
    }

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QThread* m_thread = nullptr;
    std::mutex m_mutex;
    std::deque<QueuedItem> m_queue;
};

std::once_flag g_dispatcherOnce;
Dispatcher* g_dispatcher = nullptr;

Dispatcher* GetDispatcher()
{
    return g_dispatcher;
}

}  // namespace

void InitMessageHub()
{
    std::call_once(g_dispatcherOnce, [] { g_dispatcher = new Dispatcher; });
}

CMessageTarget::CMessageTarget()
{
    InitMessageHub();
}

CMessageTarget::~CMessageTarget()
{
    GetDispatcher()->Forget(this);
}

size_t CMessageTarget::QueuedCount() const
{
    return GetDispatcher()->Count(this);
}

bool IsGuiThread()
{
    Dispatcher* d = GetDispatcher();
    return d && QThread::currentThread() == d->Thread();
}

int64_t SendKpaMessage(CMessageTarget* target, KpaMessage msg)
{
    if (!target)
        return 0;
    if (IsGuiThread())
        return target->OnKpaMessage(msg);
    auto handOff = std::make_shared<HandOff>();
    GetDispatcher()->Enqueue(QueuedItem{target, std::move(msg), {}, handOff});
    return handOff->Wait();
}

void PostKpaMessage(CMessageTarget* target, KpaMessage msg)
{
    if (!target)
        return;
    GetDispatcher()->Enqueue(QueuedItem{target, std::move(msg), {}, nullptr});
}

void RunOnGuiThread(const std::function<void()>& work)
{
    Dispatcher* d = GetDispatcher();
    if (!d || IsGuiThread()) {
        work();
        return;
    }
    auto handOff = std::make_shared<HandOff>();
    d->Enqueue(QueuedItem{nullptr, KpaMessage{}, work, handOff});
    handOff->Wait();
}

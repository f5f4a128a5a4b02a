#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/kpa_messages.h"

// Sets the hub up on the calling thread, which becomes the GUI thread. Call it
// once after the QApplication exists; creating a CMessageTarget does it too.
void InitMessageHub();

// A receiver of KPA messages, as a window is the receiver of its window messages.
// Create it on the GUI thread; its messages are always handled there.
class CMessageTarget {
public:
    CMessageTarget();
    virtual ~CMessageTarget();
    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    // The window procedure: returns the message's result.
    virtual int64_t OnKpaMessage(const KpaMessage& msg) = 0;

    // Messages queued for this target and not yet handled.
    size_t QueuedCount() const;

};

// SendMessage: a direct call on the GUI thread; from any other thread the message
// is queued behind the ones posted before it and the caller waits until the GUI
// thread has handled it. A message whose target goes away unhandled returns 0.
int64_t SendKpaMessage(CMessageTarget* target, KpaMessage msg);

// PostMessage: queued for the GUI thread; returns at once.
void PostKpaMessage(CMessageTarget* target, KpaMessage msg);

// Convenience forms.
inline int64_t SendKpaMessage(CMessageTarget* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0)
{
    KpaMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return SendKpaMessage(target, std::move(m));
}
inline void PostKpaMessage(CMessageTarget* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0)
{
    KpaMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    PostKpaMessage(target, std::move(m));
}

// Runs work on the GUI thread and waits for it (directly when already there). This
// is how a worker thread reaches a page or a window: it never touches one itself.
void RunOnGuiThread(const std::function<void()>& work);

// True on the thread that owns the widgets.
bool IsGuiThread();

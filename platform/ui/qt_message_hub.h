#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/kpa_messages.h"

// Sets the hub up on the calling thread, which becomes the GUI thread. Call it
// once on the thread of the QCoreApplication after the application exists;
// creating a CMessageTarget does it too. True when the hub exists afterwards;
// false, with a line on stderr, without an application or on another thread.
bool InitMessageHub();

// Without a hub (InitMessageHub never ran, or failed) there is no GUI thread to
// hand anything to, whichever thread asks: SendKpaMessage returns 0,
// PostKpaMessage and RunOnGuiThread return false, none of them runs or queues
// anything, and each writes "<function>: message hub not initialised" to stderr.
// A worker that calls before the hub exists gets this failure at once rather
// than waiting for a GUI thread that may never come.

// A receiver of KPA messages, as a window is the receiver of its window messages.
// Create and destroy it on the GUI thread (anywhere else aborts, see
// AssertOnGuiThread); its messages are always handled there.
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

// PostMessage: queued for the GUI thread; returns at once. False when nothing
// was queued (no hub, no target).
bool PostKpaMessage(CMessageTarget* target, KpaMessage msg);

// Convenience forms.
inline int64_t SendKpaMessage(CMessageTarget* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0)
{
    KpaMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return SendKpaMessage(target, std::move(m));
}
inline bool PostKpaMessage(CMessageTarget* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0)
{
    KpaMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return PostKpaMessage(target, std::move(m));
}

// Runs work on the GUI thread and waits for it (directly when already there). This
// is how a worker thread reaches a page or a window: it never touches one itself.
// True when the work ran; false, and nothing ran, without a hub.
bool RunOnGuiThread(const std::function<void()>& work);

// True on the thread that owns the widgets.
bool IsGuiThread();

// Aborts, naming `where` on stderr, unless called on the GUI thread (the hub's
// thread; before the hub is set up, no thread is). Active in every build: a
// widget or target touched by a worker is a fault that must stop a test at once,
// not a race that shows up now and then. The dialog layer's AssertGuiThread is
// this check with one exception (platform/ui/gui_thread.h).
void AssertOnGuiThread(const char* where);

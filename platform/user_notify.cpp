/*
 * Keeps one unowned, process-wide sink pointer; NotifyUser loads it once, then tests and calls
 * that same copy.
 */
#include "platform/user_notify.h"

#include <atomic>

namespace {
std::atomic<IUserNotify*> g_userNotify{nullptr};
}

void SetUserNotify(IUserNotify* sink)
{
    g_userNotify.store(sink);
}

IUserNotify* GetUserNotify()
{
    return g_userNotify.load();
}

void NotifyUser(const std::string& text)
{
    if (IUserNotify* sink = g_userNotify.load())
        sink->MessageBox(text);
}

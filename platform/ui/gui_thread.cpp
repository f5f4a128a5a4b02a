/*
 * Compares the calling thread with the application object's thread, and flushes the message
 * because abort need not flush open streams.
 */
#include "platform/ui/gui_thread.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QThread>

void AssertGuiThread(const char* where)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return;
    std::fprintf(stderr, "%s called off the GUI thread\n", where);
    std::fflush(stderr);
    std::abort();
}

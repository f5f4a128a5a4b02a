#include "platform/ui/gui_thread.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/ui/qt_message_hub.h"

void AssertGuiThread(const char* where)
{
    // The hub is set up on the application's thread only, so once it exists the
    // two checks agree.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return;
    AssertOnGuiThread(where);
}

#include <clocale>
#include <cstdlib>

#include <QApplication>

#include "app/ui/kpa_cp_app.h"
#include "app/ui/startup_log.h"
#include "platform/ui/qt_message_hub.h"

int main(int argc, char** argv)
{
    // Windows are placed at absolute positions (the log window beside the main
    // window), which Wayland does not allow; X11 through XWayland does.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (wayland && *wayland && (!platform || !*platform))
        setenv("QT_QPA_PLATFORM", "xcb", 1);

    QApplication app(argc, argv);
    // Qt switches the process locale; every number is read and written C-style.
    std::setlocale(LC_NUMERIC, "C");
    InitMessageHub();
    InstallStartupLog();
    app.setQuitOnLastWindowClosed(false);

    CKPA_CPApp theApp;
    theApp.InitInstance();
    return theApp.ExitCode();
}

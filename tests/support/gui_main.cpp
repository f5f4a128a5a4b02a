// One QApplication for the whole widget-test process, offscreen unless told otherwise.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/qt_message_hub.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Qt switches the process locale on start-up; numbers are always C-formatted.
    std::setlocale(LC_NUMERIC, "C");
    InitMessageHub();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

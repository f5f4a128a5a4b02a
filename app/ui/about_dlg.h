#pragma once

#include "platform/ui/qt_dialog.h"

class QWidget;

// Registers the program's icons (a resource in a static library is linked only
// when someone asks for it).
void LoadAppIcons();

// The About box (template 100): the variant name, the version line and icon 173.
// DoModal shows it over its owner until OK or the close box.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    // Creates the box's window without running it (tests look at it this way).
    bool CreateBox(QWidget* owner);

protected:
    bool OnInitDialog() override;
};

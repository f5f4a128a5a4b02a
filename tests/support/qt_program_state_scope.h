#pragma once

#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "tests/support/program_state_scope.h"

// The program state scope of the widget tests: besides everything the core scope
// does, message boxes, file dialogs and the folder picker are scripted ones that
// the test reaches here; the Qt ones are back at the end.
class CQtProgramStateScope : public CProgramStateScope {
public:
    CQtProgramStateScope();
    ~CQtProgramStateScope();

    CScriptedMessageBox& Boxes() { return m_boxes; }
    CScriptedFileDialog& Files() { return m_files; }

private:
    CScriptedMessageBox m_boxes;
    CScriptedFileDialog m_files;
};

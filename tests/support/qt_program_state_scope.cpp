/*
 * Installs the scripted dialogs once the base scope has reset the state, and removes them before
 * the base destructor runs.
 */
#include "tests/support/qt_program_state_scope.h"

CQtProgramStateScope::CQtProgramStateScope()
{
    SetMessageBox(&m_boxes);
    SetFileDialog(&m_files);
    SetFolderPicker(&m_files);
}

CQtProgramStateScope::~CQtProgramStateScope()
{
    SetMessageBox(nullptr);
    SetFileDialog(nullptr);
    SetFolderPicker(nullptr);
}

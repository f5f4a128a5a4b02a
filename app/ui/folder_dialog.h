#pragma once

#include <string>

class QWidget;

// The folder chooser of the Volume pages and the readback flow, over the
// program's folder picker (Qt's, or a scripted one in tests).
class CFolderDialog {
public:
    // The answers of DoModal, as the Windows dialog numbers them.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kNoFileSystemPath = -1;

    // initialFolder may be empty; one that is not an existing folder is ignored, so
    // the chooser opens at its default place. flags are kept for callers that pass
    // the Windows browse flags; the Qt chooser needs none of them.
    CFolderDialog(std::string title, std::string initialFolder = {}, QWidget* parent = nullptr,
                  unsigned flags = 0);

    // kIdOk with the chosen folder stored, kIdCancel (path left empty) when
    // cancelled, kNoFileSystemPath when the answer is not an absolute local path.
    int DoModal();
    const std::string& GetFolderPath() const { return m_folderPath; }
    const std::string& GetInitialFolder() const { return m_initialFolder; }
    unsigned GetFlags() const { return m_flags; }

private:
    std::string m_title;
    std::string m_initialFolder;
    QWidget* m_parent;
    unsigned m_flags;
    std::string m_folderPath;
};

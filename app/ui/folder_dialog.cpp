/*
 * Runs the folder picker and turns its answer into a Windows-style code, keeping the path only
 * when it is absolute.
 */
#include "app/ui/folder_dialog.h"

#include <sys/stat.h>

#include <utility>

#include "platform/ui/qt_file_dialog.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CFolderDialog::CFolderDialog(std::string title, std::string initialFolder, QWidget* parent, unsigned flags)
    : m_title(std::move(title)), m_initialFolder(std::move(initialFolder)), m_parent(parent), m_flags(flags)
{
}

int CFolderDialog::DoModal()
{
    // Cleared first, so a cancelled or refused run does not leave the path of an earlier one.
    m_folderPath.clear();
    const std::string start = IsFolder(m_initialFolder) ? m_initialFolder : std::string();
    const auto chosen = GetFolderPicker().PickFolder(m_parent, m_title, start);
    if (!chosen)
        return kIdCancel;
    // The empty test must come first, as front() needs a character.
    if (chosen->empty() || chosen->front() != '/')
        return kNoFileSystemPath;
    m_folderPath = *chosen;
    return kIdOk;
}

/*
 * Shows file and folder dialogs through Qt, or answers the same requests from a script. Callers
 * fetch the current dialog with GetFileDialog or GetFolderPicker, which hand out a built-in Qt
 * object while the matching global pointer is null. The Qt file dialog remembers the folder of the
 * last accepted file for later calls. The scripted class takes its answers from one queue that
 * file and folder requests share, so answers must be pushed in the order in which the requests
 * will come.
 */
#include "platform/ui/qt_file_dialog.h"

#include <atomic>

#include <QFileDialog>
#include <QFileInfo>

#include "platform/file_filter.h"

namespace {

// Null means the built-in Qt dialog. The pointer is not owned, so an installed object must be
// uninstalled before it is destroyed.
std::atomic<IFileDialog*> g_fileDialog{nullptr};
std::atomic<IFolderPicker*> g_folderPicker{nullptr};

// Passes the length explicitly, so the text is not cut at an embedded null character.
QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The folder of the last file chosen in a file dialog. As the Windows dialogs do, a
// dialog that is given no folder of its own opens where the user last chose a file,
// not in the program's working folder. GUI thread only, like the dialogs.
QString& LastFileFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

std::string ConvertFileFilter(const std::string& windowsFilter)
{
    std::string out;
    for (const std::string& filter : ToQtNameFilters(windowsFilter)) {
        // The separator goes before every entry but the first: A and B become A;;B, and an empty
        // list gives an empty string.
        if (!out.empty())
            out += ";;";
        out += filter;
    }
    return out;
}

std::optional<std::string> CQtFileDialog::GetPath(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, ToQ(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(ToQ(request.defaultExt));
    if (!request.filter.empty())
        dialog.setNameFilter(ToQ(ConvertFileFilter(request.filter)));
    // A name such as /data/a.txt brings its own folder, so the remembered one must not be applied.
    const bool namesItsFolder = request.fileName.find('/') != std::string::npos;
    if (!request.initialFolder.empty())
        dialog.setDirectory(ToQ(request.initialFolder));
    else if (!namesItsFolder && !LastFileFolder().isEmpty() && QFileInfo(LastFileFolder()).isDir())
        dialog.setDirectory(LastFileFolder());
    // Comes after setDirectory because a bare name is taken within the dialog's current directory,
    // while an absolute path moves the dialog to its own.
    if (!request.fileName.empty())
        dialog.selectFile(ToQ(request.fileName));
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    // Reached only after an accepted choice, so Cancel leaves the remembered folder as it was.
    LastFileFolder() = QFileInfo(chosen).absolutePath();
    return chosen.toStdString();
}

std::optional<std::string> CQtFolderPicker::PickFolder(QWidget* parent, const std::string& title,
                                                       const std::string& initialFolder)
{
    // Qt reports Cancel as an empty string.
    const QString folder = QFileDialog::getExistingDirectory(parent, ToQ(title), ToQ(initialFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

// The caller must hold m_mutex; locking it again here would deadlock. A pushed Cancel and an empty
// queue both give nullopt, but the pushed one uses up an entry.
std::optional<std::string> CScriptedFileDialog::Next()
{
    if (m_answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> CScriptedFileDialog::GetPath(QWidget*, const FileDialogRequest& request)
{
    std::lock_guard lock(m_mutex);
    // Recorded before the answer is taken, so cancelled requests are listed too.
    m_requests.push_back(request);
    std::optional<std::string> path = Next();
    // The Windows dialog appends the default extension to a name that has none.
    if (path && !request.defaultExt.empty() && QFileInfo(ToQ(*path)).suffix().isEmpty())
        *path += "." + request.defaultExt;
    return path;
}

std::optional<std::string> CScriptedFileDialog::PickFolder(QWidget*, const std::string&, const std::string&)
{
    std::lock_guard lock(m_mutex);
    ++m_folderRequests;
    return Next();
}

void CScriptedFileDialog::PushPath(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_answers.emplace_back(path);
}

void CScriptedFileDialog::PushCancel()
{
    std::lock_guard lock(m_mutex);
    m_answers.emplace_back(std::nullopt);
}

std::vector<FileDialogRequest> CScriptedFileDialog::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int CScriptedFileDialog::FolderRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_folderRequests;
}

IFileDialog& GetFileDialog()
{
    static CQtFileDialog qtDialog;
    // Loaded once, so the test and the use see the same pointer even if another thread installs a
    // dialog in between.
    IFileDialog* d = g_fileDialog.load();
    return d ? *d : qtDialog;
}

void SetFileDialog(IFileDialog* dialog) { g_fileDialog.store(dialog); }

IFolderPicker& GetFolderPicker()
{
    static CQtFolderPicker qtPicker;
    IFolderPicker* p = g_folderPicker.load();
    return p ? *p : qtPicker;
}

void SetFolderPicker(IFolderPicker* picker) { g_folderPicker.store(picker); }

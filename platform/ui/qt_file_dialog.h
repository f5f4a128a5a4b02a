#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// What a Windows file dialog was asked for.
struct FileDialogRequest {
    bool save = false;              // save dialog, else open dialog
    std::string defaultExt;         // appended when the chosen name has no extension, e.g. "txt"
    std::string fileName;           // initial name or path
    std::string filter;             // Windows form: "txt File(*.txt)|*.txt|All File(*.*)|*.*|"
    std::string initialFolder;
    std::string title;
    bool overwritePrompt = true;    // save dialogs: ask before replacing a file
};

// The file dialogs of the widgets, behind an interface so that tests answer them.
class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // A modal dialog on the GUI thread; the chosen path, or nothing on Cancel.
    virtual std::optional<std::string> GetPath(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The folder picker (a folder, not a file).
class IFolderPicker {
public:
    virtual ~IFolderPicker() = default;
    virtual std::optional<std::string> PickFolder(QWidget* parent, const std::string& title,
                                                  const std::string& initialFolder) = 0;
};

class CQtFileDialog : public IFileDialog {
public:
    std::optional<std::string> GetPath(QWidget* parent, const FileDialogRequest& request) override;
};

class CQtFolderPicker : public IFolderPicker {
public:
    std::optional<std::string> PickFolder(QWidget* parent, const std::string& title,
                                          const std::string& initialFolder) override;
};

// Answers from a script and records every request; without a scripted path it
// answers Cancel. Serves as both the file dialog and the folder picker.
class CScriptedFileDialog : public IFileDialog, public IFolderPicker {
public:
    std::optional<std::string> GetPath(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<std::string> PickFolder(QWidget* parent, const std::string& title,
                                          const std::string& initialFolder) override;
    void PushPath(const std::string& path);
    void PushCancel();
    std::vector<FileDialogRequest> Requests() const;
    int FolderRequests() const;

private:
    std::optional<std::string> Next();

    mutable std::mutex m_mutex;
    std::deque<std::optional<std::string>> m_answers;
    std::vector<FileDialogRequest> m_requests;
    int m_folderRequests = 0;
};

// The Windows filter "Name|pattern|Name|pattern|" as one Qt filter text
// "Name (pattern);;Name (pattern)", by the rules of platform/file_filter.h.
std::string ConvertFileFilter(const std::string& windowsFilter);

// The dialogs the program uses: the Qt ones unless a test installed others
// (nullptr restores them). The caller keeps ownership.
IFileDialog& GetFileDialog();
void SetFileDialog(IFileDialog* dialog);
IFolderPicker& GetFolderPicker();
void SetFolderPicker(IFolderPicker* picker);

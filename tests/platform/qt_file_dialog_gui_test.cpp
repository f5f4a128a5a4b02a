// The Qt file dialog: a dialog given no folder of its own opens where the user
// last chose a file, as the Windows dialogs do, not in the working folder.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ui/qt_file_dialog.h"

namespace {

// Runs the dialog; once it shows, records the folder it opened in and answers it
// with `answer` (a full path to accept, nothing to cancel).
struct Answered {
    std::optional<std::string> result;
    QString openedIn;
};

Answered RunDialog(const FileDialogRequest& request, const std::optional<QString>& answer)
{
    Answered out;
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, poll);
            return;
        }
        out.openedIn = QDir(dialog->directory()).absolutePath();
        if (!answer) {
            dialog->reject();
            return;
        }
        dialog->selectFile(*answer);
        static_cast<QDialog*>(dialog)->accept();
    };
    QTimer::singleShot(0, poll);
    CQtFileDialog files;
    out.result = files.GetPath(nullptr, request);
    return out;
}

FileDialogRequest SaveRequest(const std::string& fileName, const std::string& folder = {})
{
    FileDialogRequest request;
    request.save = true;
    request.overwritePrompt = false;
    request.defaultExt = "txt";
    request.fileName = fileName;
    request.initialFolder = folder;
    request.filter = "txt File(*.txt)|*.txt|All File(*.*)|*.*|";
    return request;
}

TEST(QtFileDialog, OpensWhereTheUserLastChoseAFile)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QString firstFolder = QDir(first.path()).absolutePath();
    const QString secondFolder = QDir(second.path()).absolutePath();

    const Answered chosen = RunDialog(SaveRequest("status.txt"), firstFolder + "/status.txt");
    ASSERT_TRUE(chosen.result);
    EXPECT_EQ(*chosen.result, (firstFolder + "/status.txt").toStdString());

    // The next dialog without a folder of its own opens there.
    EXPECT_EQ(RunDialog(SaveRequest("other.txt"), std::nullopt).openedIn, firstFolder);
    // A cancelled dialog changes nothing; a folder the caller names wins.
    EXPECT_EQ(RunDialog(SaveRequest("other.txt", secondFolder.toStdString()), std::nullopt).openedIn, secondFolder);
    EXPECT_EQ(RunDialog(SaveRequest("other.txt"), std::nullopt).openedIn, firstFolder);
    // So does a file name that carries its folder.
    EXPECT_EQ(RunDialog(SaveRequest((secondFolder + "/named.txt").toStdString()), std::nullopt).openedIn,
              secondFolder);

    // A folder that has gone since is not offered.
    const Answered inSecond = RunDialog(SaveRequest("b.txt"), secondFolder + "/b.txt");
    ASSERT_TRUE(inSecond.result);
    ASSERT_TRUE(second.remove());
    EXPECT_NE(RunDialog(SaveRequest("c.txt"), std::nullopt).openedIn, secondFolder);
}

}  // namespace

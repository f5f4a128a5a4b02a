// The Qt file dialog: a dialog given no folder of its own opens where the user
// last chose a file, as the Windows dialogs do, not in the working folder.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/ui/qt_file_dialog.h"

namespace {

// Runs the dialog; once it shows, records the folder it opened in and lets
// `act` answer it.
struct Answered {
    std::optional<std::string> result;
    QString openedIn;
};

Answered RunDialog(const FileDialogRequest& request, const std::function<void(QFileDialog&)>& act)
{
    Answered out;
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(5, poll);
            return;
        }
        out.openedIn = QDir(dialog->directory()).absolutePath();
        act(*dialog);
    };
    QTimer::singleShot(0, poll);
    CQtFileDialog files;
    out.result = files.GetPath(nullptr, request);
    return out;
}

// Answers with `answer`: a full path to accept, nothing to cancel.
Answered RunDialog(const FileDialogRequest& request, const std::optional<QString>& answer)
{
    return RunDialog(request, [&](QFileDialog& dialog) {
        if (!answer) {
            dialog.reject();
            return;
        }
        dialog.selectFile(*answer);
        static_cast<QDialog&>(dialog).accept();
    });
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

namespace {

// The user types a name into the dialog's name field and presses Enter.
TEST(QtFileDialog, ATypedNameWithoutExtensionGetsTheDefaultOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString in = QDir(folder.path()).absolutePath();
    struct Case {
        const char* typed;
        const char* chosen;
    };
    for (const Case c : {Case{"status", "status.txt"}, Case{"status.cfg", "status.cfg"}}) {
        const Answered answered = RunDialog(SaveRequest("", in.toStdString()), [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, c.typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(answered.result) << c.typed;
        EXPECT_EQ(*answered.result, (in + "/" + c.chosen).toStdString()) << c.typed;
    }
}

}  // namespace

// The log window of a program that has just started: its "Local Echo" box is ticked,
// and a line typed into the shell is echoed, without anyone touching the box.
#include "link/ui/log_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "link/device_manager.h"
#include "res/log_template.h"

namespace {

TEST(LocalEchoAtStart, TheTickedBoxEchoesTypedLines)
{
    // No owner, and the device manager's port, which is closed: only the log shows the line.
    CLogDlg dlg(nullptr);
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.SetShellActive(true);
    dlg.ShowWindow(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.GetWindow()));
    auto* box = qobject_cast<QCheckBox*>(dlg.GetControl(log_ids::kLocalEcho));
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetControl(log_ids::kCommandEdit));
    auto* log = qobject_cast<QPlainTextEdit*>(dlg.GetControl(log_ids::kLogEdit));
    ASSERT_TRUE(box && edit && log);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(g_LocalEcho.load() != 0, box->isChecked());
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ls"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(log->toPlainText(), QStringLiteral("ls\n"));
}

}  // namespace

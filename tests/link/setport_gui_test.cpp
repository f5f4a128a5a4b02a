// The Set Port dialog, the file choice and the folder picker, as real widgets.
#include "link/ui/setport_dlg.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/ui/folder_dialog.h"
#include "platform/ui/browse_file_dialog.h"
#include "link/device_manager.h"
#include "platform/ui/qt_file_dialog.h"
#include "res/setport_template.h"
#include "tests/support/qt_program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

// Runs `work` on the dialog once its modal loop is running.
void WhenShown(CSetportDlg& dialog, std::function<void(CSetportDlg&)> work)
{
    // A zero timer fires once an event loop runs, which here is the one inside DoModal, so this
    // has to be called before DoModal. The dialog is captured by reference and must live until
    // then; `work` is copied.
    QTimer::singleShot(0, [&dialog, work] { work(dialog); });
}

// Gives null when the control is missing or is no combo box. Items relies on this and then returns
// an empty list.
QComboBox* Combo(CSetportDlg& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetControl(id));
}

std::vector<std::string> Items(CSetportDlg& dialog, int id)
{
    std::vector<std::string> items;
    QComboBox* combo = Combo(dialog, id);
    for (int i = 0; combo && i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// Sends a real mouse event to the widget, so the dialog's own handlers run just as they do for a
// user.
void Click(CSetportDlg& dialog, int id)
{
    QTest::mouseClick(dialog.GetControl(id), Qt::LeftButton);
}

class SetportDialog : public ::testing::Test {
protected:
    CQtProgramStateScope m_state;
    RecordingHost m_host;
};

TEST_F(SetportDialog, OkBuildsThePortInfoOfTheChoice)
{
    CSetportDlg dialog;
    dialog.m_strPortList = {"COM1 (COM1)", "USB Serial Port (COM5)"};
    // The callback copies what it sees into these locals because the window no longer exists once
    // DoModal has returned, as the last check confirms.
    std::vector<std::string> ports;
    std::string selected;
    bool flowHidden = false;
    WhenShown(dialog, [&](CSetportDlg& d) {
        ports = Items(d, setport_ids::kPortList);
        selected = d.GetItemText(setport_ids::kPortList);
        flowHidden = !d.IsItemShown(setport_ids::kFlowControlList);
        Click(d, setport_ids::kOk);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), setport_ids::kOk);
    EXPECT_EQ(ports, (std::vector<std::string>{"COM1 (COM1)", "USB Serial Port (COM5)"}));
    EXPECT_EQ(selected, "USB Serial Port (COM5)");
    EXPECT_TRUE(flowHidden);
    // The string is port name, speed, data bits, parity index and stop bit index, each closed by a
    // semicolon. It is the same form that OpenSerialFromInfo takes, so the two must change
    // together.
    EXPECT_EQ(dialog.m_strPortInfo, "USB Serial Port (COM5);38400;8;0;0;");
    EXPECT_FALSE(dialog.HasWindow());
}

TEST_F(SetportDialog, OffersTheLineSettingsAndReportsTheirIndexes)
{
    CSetportDlg dialog;
    dialog.m_strPortList = {"FT232R USB UART /dev/ttyUSB0 (COM33)", "", "Never (COM9)"};
    std::vector<std::string> ports, bauds, dataBits, parities, stopBits;
    WhenShown(dialog, [&](CSetportDlg& d) {
        ports = Items(d, setport_ids::kPortList);
        bauds = Items(d, setport_ids::kBaudList);
        dataBits = Items(d, setport_ids::kDataBitsList);
        parities = Items(d, setport_ids::kParityList);
        stopBits = Items(d, setport_ids::kStopBitsList);
        // Speed and data bits are reported as their text, parity and stop bits as their list
        // index. Entry 0 gives 300 and entry 3 gives 7, while Space is reported as 4 and two stop
        // bits as 2, hence 300;7;4;2.
        d.ComboSetCurSel(setport_ids::kBaudList, 0);
        d.ComboSetCurSel(setport_ids::kDataBitsList, 3);
        d.ComboSetCurSel(setport_ids::kParityList, 4);
        d.ComboSetCurSel(setport_ids::kStopBitsList, 2);
        Click(d, setport_ids::kOk);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), setport_ids::kOk);
    // The list ends at its first empty entry.
    EXPECT_EQ(ports, std::vector<std::string>{"FT232R USB UART /dev/ttyUSB0 (COM33)"});
    EXPECT_EQ(bauds, (std::vector<std::string>{"300", "600", "1200", "1800", "2400", "4800", "7200", "9600", "14400",
                                               "19200", "38400", "57600", "115200", "230400", "460800", "921600"}));
    EXPECT_EQ(dataBits, (std::vector<std::string>{"4", "5", "6", "7", "8"}));
    EXPECT_EQ(parities, (std::vector<std::string>{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(stopBits, (std::vector<std::string>{"1", "1.5", "2"}));
    EXPECT_EQ(dialog.m_strPortInfo, "FT232R USB UART /dev/ttyUSB0 (COM33);300;7;4;2;");
}

TEST_F(SetportDialog, OnBoardModeStartsAtTheShellSpeed)
{
    // Has to be set before the dialog opens: the preselected speed then is 115200 instead of
    // 38400, while the other settings keep their defaults.
    g_OnBoardMode = 1;
    CSetportDlg dialog;
    dialog.m_strPortList = {"COM1 (COM1)"};
    WhenShown(dialog, [](CSetportDlg& d) { Click(d, setport_ids::kOk); });
    ASSERT_EQ(dialog.DoModal(nullptr), setport_ids::kOk);
    EXPECT_EQ(dialog.m_strPortInfo, "COM1 (COM1);115200;8;0;0;");
}

TEST_F(SetportDialog, OkWithoutAPortAsksForOneAndStaysOpen)
{
    CSetportDlg dialog;
    bool openAfterOk = false;
    WhenShown(dialog, [&](CSetportDlg& d) {
        // The port list is empty, so OK must not end the modal loop. Without the Cancel click that
        // follows, DoModal would not return and the test would hang.
        Click(d, setport_ids::kOk);
        openAfterOk = d.HasWindow() && d.IsWindowVisible();
        Click(d, setport_ids::kCancel);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), setport_ids::kCancel);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Select Port"});
    EXPECT_TRUE(dialog.m_strPortInfo.empty());
}

TEST_F(SetportDialog, EscapeAndTheCloseBoxCancel)
{
    for (int way = 0; way < 2; ++way) {
        CSetportDlg dialog;
        dialog.m_strPortList = {"COM1 (COM1)"};
        WhenShown(dialog, [way](CSetportDlg& d) {
            // Round 0 presses Escape while a control inside the dialog has the key input, round 1
            // closes the window itself. Both must end as Cancel and leave the port info empty.
            if (way == 0)
                QTest::keyClick(d.GetControl(setport_ids::kPortList), Qt::Key_Escape);
            else
                d.GetWindow()->close();
        });
        EXPECT_EQ(dialog.DoModal(nullptr), setport_ids::kCancel) << way;
        EXPECT_TRUE(dialog.m_strPortInfo.empty()) << way;
    }
}

class FileChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_temp = m_state.Folder();
    }
    CQtProgramStateScope m_state;
    // Bound to an object that m_state hands out, so m_state has to stay declared above it.
    CScriptedFileDialog& m_script = m_state.Files();
    std::string m_temp;
};

TEST_F(FileChoice, BrowseFileAsksForTheKindOfChoiceAndKeepsAnExistingFile)
{
    const std::string existing = m_temp + "/status.txt";
    { std::ofstream(existing) << "old"; }
    // The scripted answers are used up in order: the path goes to the first BrowseFile call and
    // the cancel to the second, which then returns an empty string.
    m_script.PushPath(existing);
    m_script.PushCancel();
    // The last argument selects a save choice when true and an open choice when false, as the
    // recorded requests show below.
    EXPECT_EQ(BrowseFile("txt", "txt File(*.txt)|*.txt|All File(*.*)|*.*|", nullptr, true), existing);
    EXPECT_EQ(BrowseFile("cfg", "cfg File(*.cfg)|*.cfg|", nullptr, false), "");
    // The save choice no longer deletes the file: its writer replaces it.
    EXPECT_TRUE(std::filesystem::exists(existing));
    const auto requests = m_script.Requests();
    // Stops the test here if a request is missing, since both entries are indexed next.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultExt, "txt");
    EXPECT_EQ(requests[0].filter, "txt File(*.txt)|*.txt|All File(*.*)|*.*|");
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].defaultExt, "cfg");
}

TEST_F(FileChoice, FolderDialogReturnsTheChosenFolder)
{
    m_script.PushPath(m_temp);
    // The starting folder does not exist, yet the folder picked by the user is still accepted and
    // returned.
    CFolderDialog dialog("Config folder", m_temp + "/not-there");
    EXPECT_EQ(dialog.DoModal(), CFolderDialog::kIdOk);
    EXPECT_EQ(dialog.GetFolderPath(), m_temp);

    m_script.PushCancel();
    CFolderDialog cancelled("Config folder", m_temp);
    EXPECT_EQ(cancelled.DoModal(), CFolderDialog::kIdCancel);
    EXPECT_TRUE(cancelled.GetFolderPath().empty());

    // A network address is no path in the file system. The dialog answers with a code of its own
    // rather than Cancel, so the caller can tell the two apart, and leaves the path empty.
    m_script.PushPath("smb://server/share");
    CFolderDialog remote("Config folder");
    EXPECT_EQ(remote.DoModal(), CFolderDialog::kNoFileSystemPath);
    EXPECT_TRUE(remote.GetFolderPath().empty());
    EXPECT_EQ(m_script.FolderRequests(), 3);
}

// Tells what the folder dialog asked the picker for.
class InitialFolderPicker : public IFolderPicker {
public:
    // Returning no value stands for a cancelled choice, so each dialog ends at once and only its
    // request is kept.
    std::optional<std::string> PickFolder(QWidget*, const std::string& title, const std::string& initialFolder) override
    {
        m_titles.push_back(title);
        m_initialFolders.push_back(initialFolder);
        return std::nullopt;
    }
    std::vector<std::string> m_titles;
    std::vector<std::string> m_initialFolders;
};

TEST_F(FileChoice, FolderDialogStartsOnlyInAFolderThatExists)
{
    InitialFolderPicker picker;
    // The picker is a local object reached through a global pointer, so it has to be taken out
    // again before this test ends.
    SetFolderPicker(&picker);
    const std::string file = m_temp + "/plain.txt";
    { std::ofstream(file) << "x"; }
    // An existing folder, a missing one, a plain file and an empty string. Only the first may be
    // passed on; the other three reach the picker as an empty start folder.
    for (const std::string& initial : {m_temp, m_temp + "/not-there", file, std::string()}) {
        CFolderDialog dialog("Readback folder", initial);
        EXPECT_EQ(dialog.DoModal(), CFolderDialog::kIdCancel);
    }
    SetFolderPicker(nullptr);
    EXPECT_EQ(picker.m_initialFolders, (std::vector<std::string>{m_temp, "", "", ""}));
    EXPECT_EQ(picker.m_titles, std::vector<std::string>(4, "Readback folder"));
}

}  // namespace

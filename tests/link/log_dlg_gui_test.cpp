/*
 * Drives the log window through real key presses, mouse clicks and timer ticks, with a fake port
 * in place of the shell and an owner that records messages. Typed lines go from the command edit
 * to the port, either at once or, for read lines, through the engine's queue and the log timer.
 * Port input takes the way back: a timer tick reads it and the log edit shows it, as long as the
 * shell is active. Since the timer runs in the event loop, tests that depend on it wait with
 * ProcessUntil or RunPastThreeTicks. The last groups cover the choice of log file and folder and
 * the messages that reach the owner.
 */
#include "link/ui/log_dlg.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "link/device_manager.h"
#include "link/shell_commands.h"
#include "platform/dialog_template.h"
#include "platform/ui/qt_message_hub.h"
#include "res/log_template.h"
#include "tests/support/on_board_mode_scope.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

class FakePort : public IShellPort {
public:
    // Hands over what fits and keeps the rest for the next read. An empty m_input therefore tells
    // a test that everything has been read.
    int ReadAvailable(uint8_t* buffer, int capacity) override
    {
        int n = std::min(capacity, static_cast<int>(m_input.size()));
        std::copy(m_input.begin(), m_input.begin() + n, buffer);
        m_input.erase(0, static_cast<size_t>(n));
        return n;
    }
    void WriteRaw(const uint8_t* bytes, int count) override
    {
        m_written.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }
    std::string m_input;
    // All writes run together here, so a test compares the whole output and clears this before
    // looking at a later part.
    std::string m_written;
};

class RecordingOwner : public CMessageTarget {
public:
    // Keeps the message numbers alone, in order of arrival; payloads are dropped.
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        m_seen.push_back(msg.message);
        return 0;
    }
    std::vector<uint32_t> m_seen;
};

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened reads as empty text.
std::string ReadFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const QString& path, const std::string& content)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << content;
}

// Processes events until `done` holds; the bound only keeps a broken build from
// hanging, it is no timing check.
template <class Pred>
bool ProcessUntil(Pred done)
{
    return QTest::qWaitFor(done, 20000);
}

// Returns once a timer started now, three log periods long, has run out: every
// tick of the log timer due before it has run by then.
void RunPastThreeTicks()
{
    bool done = false;
    QTimer::singleShot(3 * CLogDlg::kTimerPeriodMs, [&done] { done = true; });
    ProcessUntil([&done] { return done; });
}

class LogDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(nullptr));
        m_dlg.ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.GetWindow()));
    }
    // Finds the control by object name and by type, so asking for the wrong T fails like a missing
    // control.
    template <class T>
    T* Control(int id)
    {
        auto* w = m_dlg.GetWindow()->findChild<T*>(QString::fromStdString(ControlName(id)));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QString LogText() { return Control<QPlainTextEdit>(log_ids::kLogEdit)->toPlainText(); }
    void Type(const QString& text)
    {
        auto* edit = Control<QLineEdit>(log_ids::kCommandEdit);
        // The edit takes the focus first, as it would for a user, and the text arrives as single
        // key events.
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    CQtProgramStateScope m_state;
    FakePort m_port;
    RecordingOwner m_owner;
    // Declared after the owner and the port whose addresses it takes, so it is also destroyed
    // before them.
    CLogDlg m_dlg {&m_owner, &m_port};
    COnBoardModeScope m_onBoard;
};

TEST_F(LogDlgTest, EscapeAndTheCloseBoxKeepTheWindowWorking)
{
    m_dlg.SetShellActive(true);
    // Escape closes a plain Qt dialog, so it is tried from both edits; the window has to stay
    // visible.
    QTest::keyClick(Control<QLineEdit>(log_ids::kCommandEdit), Qt::Key_Escape);
    QTest::keyClick(Control<QPlainTextEdit>(log_ids::kLogEdit), Qt::Key_Escape);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    // Closing hides the window but does not destroy it, so the timer that reads the port goes on.
    m_dlg.GetWindow()->close();
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.HasWindow());
    // Hidden, the window still reads the shell.
    m_port.m_input = "after close";
    EXPECT_TRUE(ProcessUntil([&] { return LogText().endsWith(QStringLiteral("after close")); }));
}

TEST_F(LogDlgTest, EnterInTheCommandEditSendsTheLineWhileTheShellIsActive)
{
    m_dlg.SetShellActive(true);
    Type(QStringLiteral("ls -l"));
    QTest::keyClick(Control<QLineEdit>(log_ids::kCommandEdit), Qt::Key_Return);
    EXPECT_EQ(m_port.m_written, "ls -l\n");
    // Sending empties the edit, which is why the next Enter has no text and adds just one LF.
    EXPECT_TRUE(Control<QLineEdit>(log_ids::kCommandEdit)->text().isEmpty());
    EXPECT_EQ(LogText(), QStringLiteral("ls -l\n"));
    // Enter in an empty edit sends one LF; Enter in the log edit sends too.
    QTest::keyClick(Control<QPlainTextEdit>(log_ids::kLogEdit), Qt::Key_Enter);
    EXPECT_EQ(m_port.m_written, "ls -l\n\n");
}

TEST_F(LogDlgTest, EnterSendsNothingOutsideTheShell)
{
    m_dlg.SetShellActive(false);
    auto* edit = Control<QLineEdit>(log_ids::kCommandEdit);
    // The edit is hidden while the shell is inactive, so its text is set directly. It gives both
    // Enter presses something they could wrongly send.
    edit->setText(QStringLiteral("x"));
    QTest::keyClick(Control<QPlainTextEdit>(log_ids::kLogEdit), Qt::Key_Return);
    QTest::keyClick(m_dlg.GetWindow(), Qt::Key_Return);
    EXPECT_TRUE(m_port.m_written.empty());
    EXPECT_TRUE(LogText().isEmpty()) << "swallowed, not typed into the log";
}

TEST_F(LogDlgTest, SendStringSendsWithoutLineEndAndKeepsFocus)
{
    m_dlg.SetShellActive(true);
    g_LocalEcho = 0;
    Type(QStringLiteral("s"));
    // A click would normally move the focus to the button; the last check wants it back in the
    // edit, ready for more typing.
    QTest::mouseClick(Control<QPushButton>(log_ids::kSendString), Qt::LeftButton);
    EXPECT_EQ(m_port.m_written, "s");
    EXPECT_TRUE(LogText().isEmpty()) << "no echo with Local Echo off";
    EXPECT_TRUE(Control<QLineEdit>(log_ids::kCommandEdit)->hasFocus());
}

TEST_F(LogDlgTest, ATypedReadLineIsQueuedAndSentByTheTimer)
{
    m_dlg.SetShellActive(true);
    // The shell's own read command, so the dialog recognises the typed text and registers a block
    // for it instead of sending it directly.
    const std::string line = FormatShellReadByte(0x54, 0, 0x2F);
    const std::string typed = line.substr(0, line.size() - 2);  // without its CR LF
    Type(QString::fromStdString(typed));
    QTest::keyClick(Control<QLineEdit>(log_ids::kCommandEdit), Qt::Key_Return);
    EXPECT_TRUE(m_port.m_written.empty());
    ASSERT_EQ(m_dlg.Engine().PendingBlocks().size(), 1u);
    EXPECT_EQ(m_dlg.Engine().PendingBlocks().front().address, 0x2F);
    // The port gets the line with its CR LF back, although the typed text had none. An ordinary
    // line such as ls -l goes out with LF alone.
    EXPECT_TRUE(ProcessUntil([&] { return m_port.m_written == line; })) << m_port.m_written;
    ASSERT_FALSE(m_owner.m_seen.empty());
    EXPECT_EQ(m_owner.m_seen.front(), WM_KPA_READBACK_PROGRESS);

    // A damaged read line is not registered and goes out at once.
    m_port.m_written.clear();
    Type(QStringLiteral("orvbus readI2cDataFromAmplifier '{}'"));
    QTest::keyClick(Control<QLineEdit>(log_ids::kCommandEdit), Qt::Key_Return);
    EXPECT_EQ(m_port.m_written, "orvbus readI2cDataFromAmplifier '{}'\n");
    // The one block is still that of the first read, which the fake port has not answered.
    EXPECT_EQ(m_dlg.Engine().PendingBlocks().size(), 1u);
}

TEST_F(LogDlgTest, F9AndShellButton)
{
    QTest::keyClick(m_dlg.GetWindow(), Qt::Key_F9);
    EXPECT_TRUE(m_port.m_written.empty()) << "F9 with the shell inactive sends nothing";
    m_dlg.SetShellActive(true);
    QTest::keyClick(Control<QLineEdit>(log_ids::kCommandEdit), Qt::Key_F9);
    // The terminal escape sequence for F9. The log shows the readable <F9> in its place.
    EXPECT_EQ(m_port.m_written, "\x1B[20~");
    EXPECT_EQ(LogText(), QStringLiteral("<F9>\n"));
    m_port.m_written.clear();
    QTest::mouseClick(Control<QPushButton>(log_ids::kShell), Qt::LeftButton);
    EXPECT_EQ(m_port.m_written, "s\n");
    // The log line spells the line end as a backslash and an n, then ends with a real line break.
    EXPECT_EQ(LogText(), QStringLiteral("<F9>\nSend Shell[\"s\\n\"]\n"));
}

TEST_F(LogDlgTest, ShellControlsFollowTheLinkMode)
{
    const int ids[] = {log_ids::kCommandEdit, log_ids::kSendString, log_ids::kLocalEcho, log_ids::kShell};
    // Goes off and on again, so both changes of mode are checked, not just the first state.
    for (bool active : {true, false, true}) {
        m_dlg.SetShellActive(active);
        EXPECT_EQ(m_dlg.IsShellActive(), active);
        for (int id : ids)
            EXPECT_EQ(Control<QWidget>(id)->isVisible(), active) << id;
    }
    // The timer reads the port only while the shell is active.
    m_dlg.SetShellActive(false);
    m_port.m_input = "shell text";
    // That nothing is read can be shown only by letting ticks pass. The text then has to be still
    // in the port, and it appears once the shell is active again.
    RunPastThreeTicks();
    EXPECT_EQ(m_port.m_input, "shell text");
    EXPECT_TRUE(LogText().isEmpty());
    m_dlg.SetShellActive(true);
    EXPECT_TRUE(ProcessUntil([&] { return LogText() == QStringLiteral("shell text"); })) << LogText().toStdString();
}

TEST_F(LogDlgTest, LocalEchoBoxSetsTheEchoFlag)
{
    m_dlg.SetShellActive(true);
    auto* box = Control<QCheckBox>(log_ids::kLocalEcho);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(g_LocalEcho.load(), 0);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(g_LocalEcho.load(), 1);
}

TEST_F(LogDlgTest, LayoutFollowsTheWindowSize)
{
    m_dlg.SetShellActive(true);
    m_dlg.ResizeWindow(500, 400);
    QCoreApplication::processEvents();
    const int w = m_dlg.GetWindow()->width();
    const int h = m_dlg.GetWindow()->height();
    // The offsets below count from the actual size, so a window that did not take 500 by 400 stops
    // the test here.
    ASSERT_EQ(QSize(w, h), QSize(500, 400));
    EXPECT_EQ(Control<QWidget>(log_ids::kLogEdit)->size(), QSize(w - 23, h - 91));
    // At 500 by 400 this is x 11, y 331, width 396, height 23. The edit ends at 407, and Send
    // String starts 6 pixels on, at 413. Controls on the right follow the width, while Clear, Save
    // and Shell keep their x and follow the height.
    EXPECT_EQ(Control<QWidget>(log_ids::kCommandEdit)->geometry(), QRect(11, h - 69, w - 104, 23));
    EXPECT_EQ(Control<QWidget>(log_ids::kSendString)->pos(), QPoint(w - 87, h - 69));
    EXPECT_EQ(Control<QWidget>(log_ids::kClearLog)->pos(), QPoint(11, h - 36));
    EXPECT_EQ(Control<QWidget>(log_ids::kSaveLog)->pos(), QPoint(113, h - 36));
    EXPECT_EQ(Control<QWidget>(log_ids::kLocalEcho)->pos(), QPoint(w - 87, h - 26));
    EXPECT_EQ(Control<QWidget>(log_ids::kShell)->pos(), QPoint(220, h - 36));
}

TEST_F(LogDlgTest, SaveLogWritesTheTextEachTimeWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is empty, so with no Log.txt the dialog picks Log2.txt.
    m_dlg.OpenLogFile(dir.path().toStdString());
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // and \x9Fe would be one escape.
    m_dlg.AppendLog("Time[10:00:00]\r\nGr\xC3\xBC\xC3\x9F" "e\r\n");
    EXPECT_EQ(LogText(), QString::fromUtf8("Time[10:00:00]\nGr\u00FC\u00DFe\n"));
    auto* save = Control<QPushButton>(log_ids::kSaveLog);
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    const std::string once = "Time[10:00:00]\r\nGr\xC3\xBC\xC3\x9F" "e\r\n";
    // Each save adds the whole log text to the file, so two clicks give it twice. The edit holds
    // plain LF, and saving turns it back into CR LF.
    EXPECT_EQ(ReadFile(dir.filePath("Log2.txt")), once + once);
    QTest::mouseClick(Control<QPushButton>(log_ids::kClearLog), Qt::LeftButton);
    EXPECT_TRUE(LogText().isEmpty());
    QTest::mouseClick(save, Qt::LeftButton);
    // Saving the cleared log adds nothing and leaves the earlier text in the file.
    EXPECT_EQ(ReadFile(dir.filePath("Log2.txt")), once + once);
}

TEST_F(LogDlgTest, CrLfSplitBetweenTwoReadsIsOneLineBreak)
{
    m_dlg.SetShellActive(true);
    m_port.m_input = "one\r";
    // Waits until a tick has taken the CR. Otherwise the next assignment would replace the first
    // part before it was read, and no split would happen.
    ASSERT_TRUE(ProcessUntil([&] { return m_port.m_input.empty(); }));
    m_port.m_input = "\ntwo\r\n";
    EXPECT_TRUE(ProcessUntil([&] { return LogText() == QStringLiteral("one\ntwo\n"); })) << LogText().toStdString();
}

TEST(LogFileChoice, PicksTheFirstFileThatOpens)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;    // created with "old" in them
        // A folder of the same name stands in the way of the file, so opening that name fails.
        std::vector<const char*> folders;  // files that cannot be opened
        const char* chosen;
        // Log.txt keeps its old text, while Log2.txt and Log3.txt are emptied when opened,
        // although they too were created with "old". Log.txt is used only if it exists: in the
        // last case nothing blocks it, yet no file is chosen.
        std::string before;                // what the chosen file holds before saving
    } cases[] = {
        {"Log.txt present", {"Log.txt", "Log2.txt"}, {}, "Log.txt", "old"},
        {"Log.txt absent", {"Log2.txt"}, {}, "Log2.txt", ""},
        {"Log2.txt unopenable", {"Log3.txt"}, {"Log2.txt"}, "Log3.txt", ""},
        {"only Log5.txt left", {}, {"Log.txt", "Log2.txt", "Log3.txt", "Log4.txt"}, "Log5.txt", ""},
        {"none opens", {}, {"Log2.txt", "Log3.txt", "Log4.txt", "Log5.txt"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char* f : c.files)
            WriteFile(dir.filePath(f), "old");
        for (const char* f : c.folders)
            ASSERT_TRUE(QDir(dir.path()).mkdir(f));
        FakePort port;
        CLogDlg dlg(nullptr, &port);
        ASSERT_TRUE(dlg.Create(nullptr));
        dlg.OpenLogFile(dir.path().toStdString());
        if (*c.chosen == '\0') {
            EXPECT_EQ(dlg.LogFilePath(), "");
            dlg.AppendLog("text");
            dlg.OnSaveLog();  // works without a file
            continue;
        }
        EXPECT_EQ(dlg.LogFilePath(), dir.filePath(c.chosen).toStdString());
        // Read before anything is saved, so this shows what opening alone did to the file.
        EXPECT_EQ(ReadFile(dir.filePath(c.chosen)), c.before);
        dlg.AppendLog("new\r\n");
        dlg.OnSaveLog();
        EXPECT_EQ(ReadFile(dir.filePath(c.chosen)), c.before + "new\r\n");
    }
}

TEST(LogFileChoice, UnwritableProgramFolderFallsBackToTheStateFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string program = dir.filePath("bin").toStdString();
    const std::string state = dir.filePath("state/Orvexa").toStdString();
    // The program folder does not exist yet, so the state folder is chosen and created along with
    // its missing parent.
    EXPECT_EQ(CLogDlg::ChooseLogFolder(program, state), state) << "a missing program folder";
    EXPECT_TRUE(QDir(QString::fromStdString(state)).exists());
    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    // Once the program folder exists it is preferred, even though the state folder is there too.
    EXPECT_EQ(CLogDlg::ChooseLogFolder(program, state), program);
}

TEST(LogDlgOwner, EngineMessagesReachTheOwner)
{
    CQtProgramStateScope state;
    // AddReadbackBlock refuses lines while this is 0.
    g_OnBoardMode = 1;
    FakePort port;
    RecordingOwner owner;
    CLogDlg dlg(&owner, &port);
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.SetShellActive(true);
    const std::string line = FormatShellReadByte(0x54, 0, 0x01);
    // The block is registered before its line is queued, so the answer finds a block to belong to.
    ASSERT_TRUE(dlg.Engine().AddReadbackBlock(line, 1, 0));
    dlg.Engine().QueueCommandLine(line);
    EXPECT_TRUE(ProcessUntil([&] { return port.m_written == line; }));
    // A refusal, so no WM_KPA_READBACK_RESULT is expected below. The text holds no shell prompt
    // either, hence no prompt messages.
    port.m_input = "{\r\n    \"returnValue\": false\r\n}\r\n";
    EXPECT_TRUE(ProcessUntil([&] { return owner.m_seen.size() >= 7; }));
    // The first four messages come with sending the only line, the last three with its answer.
    // WM_KPA_READBACK_DONE thus appears twice.
    EXPECT_EQ(owner.m_seen,
        (std::vector<uint32_t> {WM_KPA_READBACK_PROGRESS, WM_KPA_READBACK_END, WM_KPA_READBACK_DONE,
            WM_KPA_READBACK_IDLE, WM_KPA_MAIN_COMMAND, WM_KPA_SNAPSHOT_READBACK, WM_KPA_READBACK_DONE}));
}

}  // namespace

#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <QWidget>

#include "link/readback_engine.h"
#include "platform/kpa_messages.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class CMessageTarget;

// The log and shell terminal window: shows every logged register write and all
// the COM port delivers in On Board mode, keeps a log file, lets the user type
// shell command lines, and runs the readback engine on a 10 ms timer. Created
// hidden at start-up and only shown and hidden afterwards; its messages go to the
// owner (the main window). Controls are reached by the object names "id<number>".
class CLogDlg : public QWidget, public IReadbackSink {
    Q_OBJECT

public:
    static constexpr int kLogEditId = 1000;
    static constexpr int kClearLogId = 1001;
    static constexpr int kSaveLogId = 1002;
    static constexpr int kCommandEditId = 1509;
    static constexpr int kSendStringId = 1510;
    static constexpr int kLocalEchoId = 1514;
    static constexpr int kShellId = 1516;
    static constexpr int kTimerPeriodMs = 10;
    static constexpr qsizetype kLogLimit = 0x40000000;

    // `port` null: the device manager's serial port. The window starts hidden.
    explicit CLogDlg(CMessageTarget* owner, IShellPort* port = nullptr, QWidget* parent = nullptr);
    ~CLogDlg() override;

    // The folder for the log file: the program's folder when it can be written,
    // else `stateHome` (created when missing). Empty when neither is usable.
    static std::string ChooseLogFolder(const std::string& programFolder, const std::string& stateHome);
    // ChooseLogFolder(ProgramFolder(), StateHome()).
    static std::string DefaultLogFolder();
    // Log.txt when it exists (appended to), else the first of Log2.txt ... Log5.txt
    // that can be created (emptied). Without one the window works without a file.
    void OpenLogFile(const std::string& folder);
    // The file in use, "" when none.
    std::string LogFilePath() const { return m_logPath; }

    // Text at the end of the log edit (UTF-8, CR LF or LF line ends), scrolled into view.
    void AppendLog(const std::string& text) override;
    int64_t SendToMain(KpaMessage msg) override;

    // The link-mode switch of the main window: On Board sets the flag and shows the
    // four shell controls, EVM clears it and hides them.
    void SetShellActive(bool active);
    bool IsShellActive() const { return m_bShellActive != 0; }

    void SendCommandLine(bool withNewline);
    bool AddReadbackBlock(const std::string& line, uint32_t pending, uint32_t bank8Mark);
    // Appends a command line (its line end included) to the lines the timer sends.
    void QueueCommandLine(const std::string& line);
    bool IsReplyComplete(const std::string& text) const;
    bool ParseReadbackReply(const std::string& text);
    void OnBnClickedShell();
    void OnSaveLog();
    void OnClearLog();

    // Shows the window to the right of the main window's frame.
    void ShowBeside(const KpaRect& mainFrame);

    CReadbackEngine& Engine() { return m_engine; }
    // One timer tick (what the 10 ms timer runs).
    void OnTimerTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool PreTranslateKey(QKeyEvent* event);
    void LayOut(int width, int height);
    void CloseLogFile();

    CMessageTarget* m_owner;
    std::unique_ptr<IShellPort> m_ownPort;
    IShellPort* m_port;
    CReadbackEngine m_engine;
    int m_bShellActive = 0;

    QPlainTextEdit* m_logEdit = nullptr;
    QPushButton* m_clearLog = nullptr;
    QPushButton* m_saveLog = nullptr;
    QLineEdit* m_commandEdit = nullptr;
    QPushButton* m_sendString = nullptr;
    QCheckBox* m_localEcho = nullptr;
    QPushButton* m_shell = nullptr;
    QTimer* m_timer = nullptr;

    std::FILE* m_logFile = nullptr;
    std::string m_logPath;
};

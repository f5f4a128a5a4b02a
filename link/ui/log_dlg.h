#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "link/readback_engine.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_dialog.h"

class CMessageTarget;

// The log and shell terminal window (template 142, res/log_template.h): shows
// every logged register write and all the COM port delivers in On Board mode,
// keeps a log file, lets the user type shell command lines, and runs the readback
// engine on a 10 ms timer. The owner (the main window) creates its window hidden
// at start-up and then only shows and hides it (the close box hides it too, the
// shell reading goes on); its messages go to the owner.
class CLogDlg : public CDialog, public IReadbackSink {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerPeriodMs = 10;
    static constexpr int kLogLimit = 0x40000000;

    // `port` null: the device manager's serial port.
    explicit CLogDlg(CMessageTarget* owner, IShellPort* port = nullptr);
    ~CLogDlg() override;

    // Beside the owner's window frame: at its right edge + 9 and top + 25, or as
    // near there as the window lies inside the screen's available area.
    void PlaceBeside(const KpaRect& ownerFrame);

    // The folder for the log file: the program's folder when it can be written,
    // else `stateHome` (created when missing). Empty when neither is usable.
    static std::string ChooseLogFolder(const std::string& programFolder, const std::string& stateHome);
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
    void OnBnClickedShell();
    void OnSaveLog();
    void OnClearLog();

    // The shell reading and the readback blocks it answers; the timer runs it.
    CReadbackEngine& Engine() { return m_engine; }

protected:
    bool OnInitDialog() override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;
    void OnTimer(int id) override;
    void OnSize(int width, int height) override;

private:
    void CloseLogFile();

    CMessageTarget* m_owner;
    std::unique_ptr<IShellPort> m_ownPort;
    IShellPort* m_port;
    CReadbackEngine m_engine;
    int m_bShellActive = 0;

    std::FILE* m_logFile = nullptr;
    std::string m_logPath;
};

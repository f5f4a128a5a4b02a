#include "link/ui/log_dlg.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QString>

#include "link/device_manager.h"
#include "link/shell_commands.h"
#include "platform/ui/qt_message_hub.h"
#include "res/log_template.h"

namespace {

using namespace log_ids;

constexpr int kShellControls[] = {kCommandEdit, kSendString, kLocalEcho, kShell};

// One byte per character: the low 8 bits, as the port carries it.
std::string ToPortBytes(const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // A character up to U+00FF becomes one byte, so "é" goes out as 0xE9 and not as its two UTF-8
    // bytes. Higher ones keep only their low half: U+20AC becomes 0xAC.
    for (QChar c : text)
        bytes += static_cast<char>(c.unicode() & 0xFF);
    return bytes;
}

// CR LF is one line break on screen; a lone CR (also the first half of a CR LF
// split between two reads) shows nothing.
std::string ForDisplay(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    // An existing path ends the recursion; a plain file of that name counts as failure.
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    // Parents are created first. The slash > 0 test stops at "/x", whose parent would be an empty
    // path and fail.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    // EEXIST counts as success because the folder may have appeared since the stat, or the path
    // ends in "/" and the recursive call has just created it.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsWritableFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

}  // namespace

// The members are initialized in the order the class declares them: m_ownPort must come before
// m_port, which may point to it, and m_port before m_engine, which is given the port by reference.
CLogDlg::CLogDlg(CMessageTarget* owner, IShellPort* port)
    : CDialog(kLogTemplate)
    , m_owner(owner)
    , m_ownPort(port ? nullptr : std::make_unique<CDeviceShellPort>())
    , m_port(port ? port : m_ownPort.get())
    , m_engine(*m_port, *this)
{
    OnClicked(kClearLog, [this] { OnClearLog(); });
    OnClicked(kSaveLog, [this] { OnSaveLog(); });
    OnClicked(kSendString, [this] {
        SendCommandLine(false);
        SetFocusItem(kCommandEdit);
    });
    OnClicked(kShell, [this] { OnBnClickedShell(); });
    OnClicked(kLocalEcho, [this] { g_LocalEcho = GetCheck(kLocalEcho) ? 1 : 0; });
}

CLogDlg::~CLogDlg()
{
    // The window is destroyed here, in the destructor's body, while the engine, the port and the
    // other members still exist.
    DestroyWindow();
    CloseLogFile();
}

bool CLogDlg::OnInitDialog()
{
    SetItemBkColor(kLogEdit, 0xFFFFFF);
    LimitText(kLogEdit, kLogLimit);
    SetCheck(kLocalEcho, true);
    // Applies the current flag to the controls, so that a new window shows or hides them to match.
    SetShellActive(m_bShellActive != 0);
    SetTimer(kTimerId, kTimerPeriodMs);
    return true;
}

void CLogDlg::PlaceBeside(const KpaRect& ownerFrame)
{
    // Without a window manager a window off the screen cannot be moved back.
    MoveWindowOnScreen(ownerFrame.right + 9, ownerFrame.top + 25);
}

std::string CLogDlg::ChooseLogFolder(const std::string& programFolder, const std::string& stateHome)
{
    if (IsWritableFolder(programFolder))
        return programFolder;
    if (MakeFolders(stateHome) && IsWritableFolder(stateHome))
        return stateHome;
    return {};
}

void CLogDlg::OpenLogFile(const std::string& folder)
{
    CloseLogFile();
    if (folder.empty())
        return;
    // Log.txt is kept and continued only when the user put it there.
    std::string path = folder + "/Log.txt";
    // "r+b" opens an existing file without emptying it and fails when there is none, which leads
    // to the numbered names; "wb" creates or empties those.
    m_logFile = std::fopen(path.c_str(), "r+b");
    for (int n = 2; m_logFile == nullptr && n <= 5; ++n) {
        path = folder + "/Log" + std::to_string(n) + ".txt";
        m_logFile = std::fopen(path.c_str(), "wb");
    }
    if (m_logFile == nullptr)
        return;
    std::fseek(m_logFile, 0, SEEK_END);
    m_logPath = path;
}

void CLogDlg::CloseLogFile()
{
    if (m_logFile != nullptr)
        std::fclose(m_logFile);
    m_logFile = nullptr;
    m_logPath.clear();
}

void CLogDlg::AppendLog(const std::string& text)
{
    AppendItemText(kLogEdit, ForDisplay(text));
}

int64_t CLogDlg::SendToMain(KpaMessage msg)
{
    if (m_owner == nullptr)
        return 0;
    return SendKpaMessage(m_owner, std::move(msg));
}

void CLogDlg::SetShellActive(bool active)
{
    m_bShellActive = active ? 1 : 0;
    for (int id : kShellControls)
        ShowItem(id, active);
}

void CLogDlg::SendCommandLine(bool withNewline)
{
    std::string text = GetItemText(kCommandEdit);
    SetItemText(kCommandEdit, "");
    std::string bytes = ToPortBytes(text);
    if (withNewline) {
        bytes += '\n';
        text += "\r\n";
    }
    // Only a send without newline can end here. Enter on an empty field still sends a lone LF.
    if (bytes.empty())
        return;
    // Unlike `bytes`, which gets a bare LF, this copy ends with CR LF after Enter, the line end
    // that queued lines carry.
    const std::string line = ToPortBytes(text);
    // A read line goes through the engine so that its answer is parsed; one that
    // cannot be taken apart would never be answered in turn, so it goes out as is.
    if (IsShellReadLine(line) && m_engine.AddReadbackBlock(line, 1, 0)) {
        m_engine.QueueCommandLine(line);
        return;
    }
    if (g_LocalEcho != 0)
        AppendLog(text);
    m_port->WriteRaw(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void CLogDlg::OnBnClickedShell()
{
    AppendLog("Send Shell[\"s\\n\"]\r\n");
    static constexpr uint8_t kShellCommand[] = {'s', 0x0A};
    m_port->WriteRaw(kShellCommand, sizeof kShellCommand);
}

void CLogDlg::OnSaveLog()
{
    if (m_logFile == nullptr)
        return;
    // The whole text of the log edit is written each time, behind what the file already holds, so
    // two saves without a clear in between store the same text twice.
    const std::string text = GetItemText(kLogEdit);
    std::fwrite(text.data(), 1, text.size(), m_logFile);
    std::fflush(m_logFile);
}

void CLogDlg::OnClearLog()
{
    SetItemText(kLogEdit, "");
}

void CLogDlg::OnTimer(int id)
{
    if (id == kTimerId && m_bShellActive != 0)
        m_engine.Tick();
}

bool CLogDlg::PreTranslateKey(int, QKeyEvent* event)
{
    // Returning true marks the key as handled. Enter, F9 and Escape are taken in both modes, even
    // when nothing is sent.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In EVM mode the port is the I2C bridge: a stray LF would break its framing.
        if (m_bShellActive != 0)
            SendCommandLine(true);
        return true;
    case Qt::Key_F9:
        if (m_bShellActive != 0) {
            AppendLog("<F9>\r\n");
            static constexpr uint8_t kF9[] = {0x1B, 0x5B, 0x32, 0x30, 0x7E};
            m_port->WriteRaw(kF9, sizeof kF9);
        }
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void CLogDlg::OnSize(int w, int h)
{
    // The rows hang from the bottom edge and the log edit takes the remaining height: it ends at h
    // - 80, 11 above the command row at h - 69.
    MoveItem(kLogEdit, 11, 11, w - 23, h - 91);
    MoveItem(kCommandEdit, 11, h - 69, w - 104, 23);
    MoveItem(kSendString, w - 87, h - 69, 76, 23);
    MoveItem(kClearLog, 11, h - 36, 96, 25);
    MoveItem(kSaveLog, 113, h - 36, 96, 25);
    MoveItem(kLocalEcho, w - 87, h - 26, 80, 20);
    MoveItem(kShell, 220, h - 36, 96, 25);
}

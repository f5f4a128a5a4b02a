#include "link/ui/log_dlg.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "link/device_manager.h"
#include "link/shell_commands.h"
#include "platform/paths.h"
#include "platform/ui/qt_message_hub.h"

namespace {

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;
constexpr int kMargin = 11;

QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

// One byte per character: the low 8 bits, as the port carries it.
std::string ToPortBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        bytes += static_cast<char>(c.unicode() & 0xFF);
    return bytes;
}

// CR LF is one line break on screen; a lone CR (also the first half of a CR LF
// split between two reads) shows nothing.
QString ForDisplay(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.remove(QLatin1Char('\r'));
    return text;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool IsWritableFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

}  // namespace

CLogDlg::CLogDlg(CMessageTarget* owner, IShellPort* port, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_owner(owner)
    , m_ownPort(port ? nullptr : std::make_unique<CDeviceShellPort>())
    , m_port(port ? port : m_ownPort.get())
    , m_engine(*m_port, *this)
{
    setObjectName(QStringLiteral("id142"));
    setWindowTitle(QStringLiteral("Log"));

    m_logEdit = new QPlainTextEdit(this);
    m_logEdit->setObjectName(IdName(kLogEditId));
    m_logEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette palette = m_logEdit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_logEdit->setPalette(palette);
    m_logEdit->setGeometry(kMargin, kMargin, 100, 100);

    m_clearLog = new QPushButton(QStringLiteral("Clear Log"), this);
    m_clearLog->setObjectName(IdName(kClearLogId));
    m_saveLog = new QPushButton(QStringLiteral("Save Log"), this);
    m_saveLog->setObjectName(IdName(kSaveLogId));
    m_commandEdit = new QLineEdit(this);
    m_commandEdit->setObjectName(IdName(kCommandEditId));
    m_sendString = new QPushButton(QStringLiteral("Send String"), this);
    m_sendString->setObjectName(IdName(kSendStringId));
    m_localEcho = new QCheckBox(QStringLiteral("Local Echo"), this);
    m_localEcho->setObjectName(IdName(kLocalEchoId));
    m_shell = new QPushButton(QStringLiteral("Shell"), this);
    m_shell->setObjectName(IdName(kShellId));

    for (QPushButton* button : {m_clearLog, m_saveLog, m_sendString, m_shell}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*> {m_logEdit, m_clearLog, m_saveLog, m_commandEdit, m_sendString,
             m_localEcho, m_shell})
        w->installEventFilter(this);
    m_logEdit->viewport()->installEventFilter(this);

    connect(m_clearLog, &QPushButton::clicked, this, [this] { OnClearLog(); });
    connect(m_saveLog, &QPushButton::clicked, this, [this] { OnSaveLog(); });
    connect(m_sendString, &QPushButton::clicked, this, [this] {
        SendCommandLine(false);
        m_commandEdit->setFocus();
    });
    connect(m_shell, &QPushButton::clicked, this, [this] { OnBnClickedShell(); });
    connect(m_localEcho, &QCheckBox::clicked, this, [](bool checked) { g_LocalEcho = checked ? 1 : 0; });

    m_localEcho->setChecked(true);
    SetShellActive(false);

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kTimerPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimerTick(); });
    m_timer->start();

    resize(kInitialWidth, kInitialHeight);
    LayOut(kInitialWidth, kInitialHeight);
}

CLogDlg::~CLogDlg()
{
    m_timer->stop();
    CloseLogFile();
}

std::string CLogDlg::ChooseLogFolder(const std::string& programFolder, const std::string& stateHome)
{
    if (IsWritableFolder(programFolder))
        return programFolder;
    if (MakeFolders(stateHome) && IsWritableFolder(stateHome))
        return stateHome;
    return {};
}

std::string CLogDlg::DefaultLogFolder() { return ChooseLogFolder(ProgramFolder(), StateHome()); }

void CLogDlg::OpenLogFile(const std::string& folder)
{
    CloseLogFile();
    if (folder.empty())
        return;
    // Log.txt is kept and continued only when the user put it there.
    std::string path = folder + "/Log.txt";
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
    QString shown = ForDisplay(text);
    // The edit holds at most kLogLimit characters; what does not fit is dropped.
    qsizetype room = kLogLimit - (m_logEdit->document()->characterCount() - 1);
    if (room <= 0)
        return;
    if (shown.size() > room)
        shown.truncate(room);
    QTextCursor cursor(m_logEdit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    m_logEdit->setTextCursor(cursor);
    m_logEdit->ensureCursorVisible();
    m_logEdit->verticalScrollBar()->setValue(m_logEdit->verticalScrollBar()->maximum());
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
    for (QWidget* w : std::initializer_list<QWidget*> {m_commandEdit, m_sendString, m_localEcho, m_shell})
        w->setVisible(active);
}

void CLogDlg::SendCommandLine(bool withNewline)
{
    QString text = m_commandEdit->text();
    m_commandEdit->clear();
    std::string bytes = ToPortBytes(text);
    if (withNewline) {
        bytes += '\n';
        text += QStringLiteral("\r\n");
    }
    if (bytes.empty())
        return;
    std::string line = ToPortBytes(text);
    // A read line goes through the engine so that its answer is parsed; one that
    // cannot be taken apart would never be answered in turn, so it goes out as is.
    if (IsShellReadLine(line) && m_engine.AddReadbackBlock(line, 1, 0)) {
        m_engine.QueueCommandLine(line);
        return;
    }
    if (g_LocalEcho != 0)
        AppendLog(text.toStdString());
    m_port->WriteRaw(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

bool CLogDlg::AddReadbackBlock(const std::string& line, uint32_t pending, uint32_t bank8Mark)
{
    return m_engine.AddReadbackBlock(line, pending, bank8Mark);
}

void CLogDlg::QueueCommandLine(const std::string& line) { m_engine.QueueCommandLine(line); }

bool CLogDlg::IsReplyComplete(const std::string& text) const { return m_engine.IsReplyComplete(text); }

bool CLogDlg::ParseReadbackReply(const std::string& text) { return m_engine.ParseReadbackReply(text); }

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
    QString text = m_logEdit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), m_logFile);
    std::fflush(m_logFile);
}

void CLogDlg::OnClearLog() { m_logEdit->clear(); }

void CLogDlg::ShowBeside(const KpaRect& mainFrame)
{
    move(mainFrame.right, mainFrame.top);
    show();
}

void CLogDlg::OnTimerTick()
{
    if (m_bShellActive != 0)
        m_engine.Tick();
}

bool CLogDlg::PreTranslateKey(QKeyEvent* event)
{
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

bool CLogDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && PreTranslateKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Keep Enter, F9 and Escape away from the controls' own shortcuts handling.
    if (event->type() == QEvent::ShortcutOverride) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F9 || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLogDlg::keyPressEvent(QKeyEvent* event)
{
    if (PreTranslateKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void CLogDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut(event->size().width(), event->size().height());
}

void CLogDlg::LayOut(int w, int h)
{
    m_logEdit->resize(std::max(0, w - 23), std::max(0, h - 91));
    m_commandEdit->setGeometry(11, h - 69, std::max(0, w - 104), 23);
    m_sendString->setGeometry(w - 87, h - 69, 76, 23);
    m_clearLog->setGeometry(11, h - 36, 96, 25);
    m_saveLog->setGeometry(113, h - 36, 96, 25);
    m_localEcho->setGeometry(w - 87, h - 26, 80, 20);
    m_shell->setGeometry(220, h - 36, 96, 25);
}

void CLogDlg::closeEvent(QCloseEvent* event)
{
    // The close box only hides the window: the shell reading and the log file
    // must go on until the main window ends.
    event->ignore();
    hide();
}

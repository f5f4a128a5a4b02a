/*
 * Lets the user fill in an approval document and choose the file to write it to or load it from.
 * The record m_doc is the lasting copy: handlers set in the constructor carry each edit into it,
 * and OnShowWindow copies it back to the controls whenever the page appears. The text edits go
 * both ways through one table, kTextFields. Writing and loading settle only the path here, then
 * post a message to the main window. OnInitDialog has to fill the lists before OnShowWindow can
 * select in them.
 */
#include "app/ui/rq_util_dlg.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <optional>

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "pages/ui/numeric_key_filter.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "res/rq_util_template.h"

using namespace rq_util_ids;

namespace {

// The edits and the text each one holds.
struct TextField {
    int id;
    // A pointer to member names a field without naming an object; m_doc.*member then reads or
    // writes it in the page's record.
    std::string ApprovalDocument::*member;
};
// The constructor and OnShowWindow both loop over this table, so a new text edit needs only a row
// here to be saved and shown.
constexpr TextField kTextFields[] = {
    {kModelName, &ApprovalDocument::modelName},
    {kChassis, &ApprovalDocument::chassis},
    {kMaxSoundPressure, &ApprovalDocument::maxSoundPressure},
    {kMaxSoundPressureSpec, &ApprovalDocument::maxSoundPressureSpec},
    {kSwVersion, &ApprovalDocument::swVersion},
    {kAppVersion, &ApprovalDocument::appVersion},
    {kAmpText, &ApprovalDocument::ampText},
    {kAmpPower, &ApprovalDocument::ampPower},
    {kAmpChannels, &ApprovalDocument::ampChannels},
    {kAmpLoad, &ApprovalDocument::ampLoad},
    {kSpeakerLeft, &ApprovalDocument::speakerLeft},
    {kSpeakerRight, &ApprovalDocument::speakerRight},
    {kSpeakerImpedance, &ApprovalDocument::speakerImpedance},
    {kSpeakerPowerLeft, &ApprovalDocument::speakerPowerLeft},
    {kSpeakerPowerRight, &ApprovalDocument::speakerPowerRight},
};

// The number edits (ES_NUMBER): typed characters other than digits are refused,
// pasted text is not.
constexpr int kDigitEdits[] = {kMaxSoundPressure, kMaxSoundPressureSpec, kAmpPower,         kAmpChannels,
                               kAmpLoad,          kSpeakerImpedance,     kSpeakerPowerLeft, kSpeakerPowerRight};

bool IsDigitEdit(int id)
{
    return std::ranges::find(kDigitEdits, id) != std::end(kDigitEdits);
}

void FillList(CDialog& dialog, int id, const auto& items)
{
    // Emptied first, so filling a list again does not double its entries.
    dialog.ComboResetContent(id);
    for (const char* item : items)
        dialog.ComboAddString(id, item);
}

FileDialogRequest DocumentRequest(bool save, const std::string& name)
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExt = kApprovalDefaultExt;
    request.fileName = name;
    request.filter = kApprovalFileFilter;
    // Only saving asks before an existing file is chosen; for loading, an existing file is what is
    // wanted.
    request.overwritePrompt = save;
    return request;
}

// COLORREF 0x00BBGGRR as a Qt colour.
QColor FromColorRef(uint32_t color)
{
    // The lowest byte is red, so 0xFF0000 gives red 0, green 0, blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

constexpr uint32_t kFrameColor = 0xFF0000;  // blue
// All three bytes are equal, so this grey is the same in either byte order.
constexpr uint32_t kFaceColor = 0xF0F0F0;

}  // namespace

RQ_UtilDlg::RQ_UtilDlg(CMessageTarget* mainWindow) : CKpaPage(kRqUtilTemplate, mainWindow)
{
    for (const TextField& field : kTextFields) {
        // The handler captures its own copy of the member pointer, because it runs long after the
        // loop has ended.
        auto member = field.member;
        OnEditChange(field.id, [this, member](const std::string& text) { m_doc.*member = text; });
    }
    OnSelChange(kEvent, [this](int index) { m_doc.eventIndex = static_cast<uint8_t>(index); });
    OnSelChange(kGrade, [this](int index) { m_doc.gradeIndex = static_cast<uint8_t>(index); });
    OnDateChange(kDate, [this](int64_t time) { m_doc.date = time; });
    OnClicked(kWriteDocument, [this] { OnWriteDocument(); });
    OnClicked(kLoadDocument, [this] { OnLoadDocument(); });
}

bool RQ_UtilDlg::OnInitDialog()
{
    // The lists' items, which the Windows template carried with it.
    FillList(*this, kEvent, kApprovalEvents);
    FillList(*this, kGrade, kApprovalGrades);
    // Start values, with the current time as the date, are set on the first showing only. Later
    // ones must keep what the user has entered.
    if (!m_bInitialized) {
        m_doc = InitialApprovalDocument(static_cast<int64_t>(std::time(nullptr)));
        m_bInitialized = 1;
    }
    // Called after the lists are filled, since FillList empties them and a selection made earlier
    // would be lost.
    OnShowWindow();
    return true;
}

bool RQ_UtilDlg::OnWindowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        OnShowWindow();
        // Show is only observed and goes on to its normal handling, while Paint is reported as
        // handled because OnPaint draws the whole background.
        return false;
    case QEvent::Paint:
        OnPaint();
        return true;
    default:
        return false;
    }
}

bool RQ_UtilDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    // Enter and Escape never close the dialog, nor press a button.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    // Other edits take any character; in a number edit, true stops the refused key before it
    // reaches the control.
    return IsDigitEdit(focusId) && IsRefusedByDigitEdit(event);
}

void RQ_UtilDlg::OnShowWindow()
{
    ComboSetCurSel(kEvent, m_doc.eventIndex);
    ComboSetCurSel(kGrade, m_doc.gradeIndex);
    for (const TextField& field : kTextFields)
        SetItemText(field.id, m_doc.*field.member);
    SetItemText(kDocumentPath, m_doc.documentPath);
    DateSetTime(kDate, m_doc.date);
    // Sent once the controls are filled, so that nothing set in answer to it is overwritten by the
    // copying above.
    SendToMain(WM_KPA_AMP_TYPE_CHANGED, 0, 0);
}

void RQ_UtilDlg::OnPaint()
{
    QWidget* window = GetWindow();
    // Qt allows painting on a widget only during its paint event, so this method may be called
    // only from there.
    QPainter painter(window);
    const int width = window->width();
    const int height = window->height();
    // A one-pixel frame one pixel inside the window, the face two pixels inside.
    painter.setPen(QPen(FromColorRef(kFrameColor), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more than the given size. In a window 100
    // wide the frame runs from column 1 to 98, and the face fills columns 2 to 97 without touching
    // it.
    painter.drawRect(1, 1, width - 3, height - 3);
    painter.fillRect(2, 2, width - 4, height - 4, FromColorRef(kFaceColor));
}

std::string RQ_UtilDlg::DefaultDocumentName() const
{
    // The event goes in as the list's shown text, not as m_doc.eventIndex, so the window must
    // exist when the name is built.
    return ApprovalDocumentName(m_doc.modelName, m_doc.chassis, GetItemText(kEvent), m_doc.date);
}

void RQ_UtilDlg::OnWriteDocument()
{
    const std::optional<std::string> path =
        GetFileDialog().GetPath(GetWindow(), DocumentRequest(true, DefaultDocumentName()));
    // No path means no choice was made: the shown path and the files stay as they are.
    if (!path)
        return;
    // Shown only: the document path kept for the next showing stays as it was.
    SetItemText(kDocumentPath, *path);
    // A file already at the path has to go first. If it cannot be erased, the user is told and the
    // main window gets no message; the chosen path stays on show.
    if (EraseExistingDocument(*path) == ApprovalFileClear::NotErased) {
        GetMessageBox().Show(GetWindow(), kApprovalNotErased, kMessageBoxCaption, MessageBoxButtons::Ok);
        return;
    }
    PostToMain(WM_KPA_APPROVAL_WRITTEN, 0, 0);
}

void RQ_UtilDlg::OnLoadDocument()
{
    const std::optional<std::string> path =
        GetFileDialog().GetPath(GetWindow(), DocumentRequest(false, DefaultDocumentName()));
    if (!path)
        return;
    // The chosen name is checked for existence before it is accepted.
    if (ApprovalDocumentExists(*path)) {
        // Stored before the post, because the message itself carries no path.
        m_doc.loadedDocumentPath = *path;
        PostToMain(WM_KPA_APPROVAL_LOADED, 0, 0);
        return;
    }
    GetMessageBox().Show(GetWindow(), kApprovalFileMissing, kMessageBoxCaption, MessageBoxButtons::Ok);
    // A missing file also drops the path of an earlier load, whereas leaving the dialog without a
    // path keeps it.
    m_doc.loadedDocumentPath.clear();
}

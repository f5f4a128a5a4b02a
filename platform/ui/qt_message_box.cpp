/*
 * Shows a modal Qt message box, or records the box and answers it from a script, and returns a
 * Windows answer number. GetMessageBox picks the installed object, or a built-in Qt one while the
 * global pointer is null. The scripted class guards its records and answers with one mutex, so a
 * worker may show boxes while a test reads them.
 */
#include "platform/ui/qt_message_box.h"

#include <atomic>

#include <QMessageBox>

#include "platform/ui/qt_message_hub.h"

namespace {

// Not owned; atomic because it may be set on one thread and read on another.
std::atomic<IMessageBox*> g_messageBox{nullptr};

}  // namespace

int CQtMessageBox::Show(QWidget* parent, const std::string& text, const std::string& caption,
                        MessageBoxButtons buttons)
{
    AssertOnGuiThread("CQtMessageBox::Show");
    // These defaults are the complete setup for the Ok case, which therefore only breaks.
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (buttons) {
    case MessageBoxButtons::Ok:
        break;
    case MessageBoxButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    case MessageBoxButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        icon = QMessageBox::Question;
        break;
    case MessageBoxButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), set, parent);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return kIdCancel;
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    default:
        // Closing a box that offers Cancel means Cancel, as on Windows.
        return buttons == MessageBoxButtons::Ok ? kIdOk
             : (buttons == MessageBoxButtons::YesNo ? kIdNo : kIdCancel);
    }
}

int CScriptedMessageBox::Show(QWidget*, const std::string& text, const std::string& caption,
                              MessageBoxButtons buttons)
{
    std::lock_guard lock(m_mutex);
    // There is no GUI-thread check here: the calling thread's id is stored instead, so a call from
    // a worker is recorded rather than aborted.
    m_boxes.push_back({text, caption, buttons, std::this_thread::get_id()});
    // A scripted answer is returned as pushed, without a check that the box offers that button.
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return buttons == MessageBoxButtons::YesNo || buttons == MessageBoxButtons::YesNoCancel ? kIdYes : kIdOk;
}

void CScriptedMessageBox::PushAnswer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<CScriptedMessageBox::Shown> CScriptedMessageBox::Boxes() const
{
    // The result is a copy made under the lock, so it stays valid after a later Show or Clear.
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> CScriptedMessageBox::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& b : m_boxes)
        texts.push_back(b.text);
    return texts;
}

void CScriptedMessageBox::Clear()
{
    std::lock_guard lock(m_mutex);
    m_boxes.clear();
    // Unused answers go too, or they would answer the boxes of the next scenario.
    m_answers.clear();
}

IMessageBox& GetMessageBox()
{
    static CQtMessageBox qtBox;
    IMessageBox* box = g_messageBox.load();
    return box ? *box : qtBox;
}

void SetMessageBox(IMessageBox* box)
{
    g_messageBox.store(box);
}

/*
 * Drives the real main window with synthetic mouse and key events. StartMainWindow puts a
 * CMessageTap between the Main page and the window, so a message from that page is recorded first
 * and then answered by the test or forwarded. The action helpers find their widget through
 * Control(), which turns a missing one into a test failure. Posted messages wait in queues that
 * DeliverPosted() empties by running the event loop. TearDown closes the window before it frees
 * the dialog and then the tap.
 */
#include "tests/support/qt_main_window_fixture.h"

#include <sstream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "app/ui/main_dlg.h"
#include "link/ui/log_dlg.h"
#include "res/log_template.h"
#include "platform/profile_store.h"

int64_t CMessageTap::OnKpaMessage(const KpaMessage& msg)
{
    // Recorded before it is handled, so Of() also finds messages the test answers itself, and a
    // message sent from within a handler comes after the one that caused it.
    m_messages.push_back(msg);
    if (auto answer = m_answers.find(msg.message); answer != m_answers.end())
        return answer->second(msg);
    // Without a next target an unanswered message yields 0.
    return m_next ? SendKpaMessage(m_next, msg) : 0;
}

std::vector<KpaMessage> CMessageTap::Of(uint32_t message) const
{
    std::vector<KpaMessage> found;
    for (const KpaMessage& m : m_messages) {
        if (m.message == message)
            found.push_back(m);
    }
    return found;
}

void CMessageTap::Answer(uint32_t message, std::function<int64_t(const KpaMessage&)> answer)
{
    // A second answer for the same message replaces the first.
    m_answers[message] = std::move(answer);
}

// The bridge gets a callback because no log window exists yet. LogLines() reads m_dlg, which is
// declared after m_bridge, so the callback must not be called until the fixture is fully
// constructed.
MainWindowFixture::MainWindowFixture() : m_bridge([this] { return LogLines(); }) {}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::SetUp()
{
    SavePort();
    StartMainWindow();
}

void MainWindowFixture::SavePort(const std::string& portInfo)
{
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", portInfo));
}

void MainWindowFixture::StartMainWindow()
{
    ASSERT_TRUE(m_bridge.Sim().IsRunning());
    ASSERT_EQ(m_dlg, nullptr) << "the main window has started already";
    m_dlg = std::make_unique<CKPA_CPDlg>(BuiltInPages(), "1.0.0");
    m_dlg->SetModuleFolder(m_state.Folder());
    // The tap goes in before the window exists: the page posts from its first build on.
    m_mainPageTap = std::make_unique<CMessageTap>(m_dlg.get());
    if (auto* mainPage = Page<CMainDlg>(PageId::Main))
        mainPage->SetMainWindow(m_mainPageTap.get());
    ASSERT_TRUE(m_dlg->CreateMainWindow());
    m_dlg->ShowWindow(true);
    // Keys reach the control that has the focus only in the active window.
    m_dlg->GetWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg->GetWindow()));
    // Empties the queues of what start-up posted, so a test begins with those messages already
    // handled.
    DeliverPosted();
}

void MainWindowFixture::TearDown()
{
    if (m_dlg && m_dlg->HasWindow())
        DeliverPosted();
    // A test may have closed the window itself; OnClose() then must not run a second time.
    if (m_dlg && !m_dlg->IsClosed())
        m_dlg->OnClose();
    m_dlg.reset();
    // The Main page was given the tap's raw address, so the tap has to outlive the dialog. Left to
    // the destructor, the members would go in reverse order of declaration and the tap would be
    // freed first.
    m_mainPageTap.reset();
    // Without a running event loop, widgets released by deleteLater() would linger into the next
    // test; this destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowFixture::ShowTab(int row, int index)
{
    QWidget* tabRow = Control(kMainWindowControls, CKPA_CPDlg::TabRowControl(row));
    ASSERT_NE(tabRow, nullptr);
    // Tabs are found by object name: index 2 looks for "tab2" within the row.
    auto* tab = tabRow->findChild<QToolButton*>(QStringLiteral("tab%1").arg(index));
    ASSERT_NE(tab, nullptr) << "row " << row << " has no tab " << index;
    ASSERT_TRUE(tab->isVisible()) << "tab " << row << "/" << index << " is hidden";
    QTest::mouseClick(tab, Qt::LeftButton);
}

QWidget* MainWindowFixture::Control(PageId page, int id)
{
    // kMainWindowControls is PageId::None, which stands for the dialog itself and is therefore not
    // looked up among the pages.
    CDialog* dialog = page == kMainWindowControls ? static_cast<CDialog*>(m_dlg.get()) : m_dlg->Page(page);
    if (!dialog) {
        ADD_FAILURE() << "no page object " << static_cast<int>(page);
        return nullptr;
    }
    QWidget* control = dialog->GetControl(id);
    if (!control)
        ADD_FAILURE() << "no control id" << id << " on page " << static_cast<int>(page)
                      << (dialog->HasWindow() ? "" : " (it has no window)");
    return control;
}

void MainWindowFixture::Click(PageId page, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(page, id));
    ASSERT_NE(button, nullptr) << "id" << id << " is not a button";
    ASSERT_TRUE(button->isVisible()) << "id" << id << " is hidden: no user can click it";
    ASSERT_TRUE(button->isEnabled()) << "id" << id << " is disabled";
    QPoint at = button->rect().center();
    // A check box or radio button reacts to its indicator and label only.
    const bool indicator = (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button));
    if (indicator) {
        QStyleOptionButton option;
        option.initFrom(button);
        const auto element = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxClickRect
                                                              : QStyle::SE_RadioButtonClickRect;
        // In a wide check box the middle of the widget can lie in the blank area right of the
        // label, where a click does nothing; the style's click rectangle avoids that.
        at = button->style()->subElementRect(element, &option, button).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

void MainWindowFixture::TypeInto(PageId page, int id, const std::string& text)
{
    QWidget* control = Control(page, id);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible() && control->isEnabled()) << "id" << id << " cannot take input";
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << "id" << id << " takes no focus";
    // Select the old text and clear it, as a user does who replaces it.
    QTest::keyClick(control, Qt::Key_Home);
    QTest::keyClick(control, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClicks(control, QString::fromStdString(text));
    // A line edit reports finished editing when it loses the focus, so tabbing out is part of
    // entering a value.
    QTest::keyClick(control, Qt::Key_Tab);
    EXPECT_FALSE(control->hasFocus()) << "Tab did not leave id" << id;
}

void MainWindowFixture::Press(PageId page, int id, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* control = Control(page, id);
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, key, modifiers);
}

void MainWindowFixture::DeliverPosted()
{
    // Handling one message may post another, and the tap has a queue besides the window's, so the
    // loop runs until both are empty. A handler that posts anew each time would keep it from
    // ending.
    while ((m_dlg && m_dlg->QueuedCount() > 0) || (m_mainPageTap && m_mainPageTap->QueuedCount() > 0))
        QCoreApplication::processEvents();
}

std::vector<std::string> MainWindowFixture::LogLines() const
{
    std::vector<std::string> lines;
    CLogDlg* log = m_dlg ? m_dlg->LogWindow() : nullptr;
    auto* edit = log ? qobject_cast<QPlainTextEdit*>(log->GetControl(log_ids::kLogEdit)) : nullptr;
    if (!edit)
        return lines;
    std::istringstream text(edit->toPlainText().toStdString());
    for (std::string line; std::getline(text, line);) {
        // "abc\r" becomes "abc", while a lone "\r" becomes empty and is dropped with the other
        // blank lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

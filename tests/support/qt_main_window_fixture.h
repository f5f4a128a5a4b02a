#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Qt>

#include "app/ui/kpa_cp_dlg.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/support/bridge_session.h"
#include "tests/support/qt_program_state_scope.h"

class QWidget;

// The page id that names the main window's own controls in Control() and friends.
constexpr PageId kMainWindowControls = PageId::None;

// Stands between a page and the main window: records every message the page sends
// or posts, and hands it on to the main window unless the test answers it itself.
class CMessageTap : public CMessageTarget {
public:
    explicit CMessageTap(CMessageTarget* next) : m_next(next) {}
    int64_t OnKpaMessage(const KpaMessage& msg) override;
    // The recorded messages of one kind, in order.
    std::vector<KpaMessage> Of(uint32_t message) const;
    void Clear() { m_messages.clear(); }
    // An answer of the test's own for a message, instead of the main window's.
    void Answer(uint32_t message, std::function<int64_t(const KpaMessage&)> answer);

private:
    CMessageTarget* m_next;
    std::vector<KpaMessage> m_messages;
    std::map<uint32_t, std::function<int64_t(const KpaMessage&)>> m_answers;
};

// The real main window with the real page table, created offscreen, active, and
// connected to the simulated bridge (the profile names the bridge's port, so
// start-up opens it; Bridge() checks what an action sends). Tests act through
// QTest where a user would: tab clicks, button clicks, keys, focus changes.
// Program state is reset around each test (State()); message boxes and file
// dialogs are scripted (State().Boxes(), State().Files()).
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Saves the bridge's port and starts the window. A fixture that tests the
    // start-up itself overrides it and starts the window in the test.
    void SetUp() override;
    void TearDown() override;
    // Saves the port that start-up opens ("PortInfo"); by default the bridge's.
    void SavePort(const std::string& portInfo = std::string("Bridge (") + CBridgeSession::kCom + ");38400;8;0;0;");
    // Builds the main window with the real page table, creates it offscreen and
    // makes it the active window.
    void StartMainWindow();

    CKPA_CPDlg& Window() { return *m_dlg; }
    template <class T>
    T* Page(PageId id)
    {
        return dynamic_cast<T*>(m_dlg->Page(id));
    }
    // Clicks the tab as a user does.
    void ShowTab(int row, int index);
    // The control "id<id>" of a page's window, or of the main window for
    // kMainWindowControls; null (and a failure) when there is none.
    QWidget* Control(PageId page, int id);
    // A mouse click on a shown, enabled button, check box or radio button.
    void Click(PageId page, int id);
    // Focuses the edit, replaces its text by keys (Home, Shift+End, Backspace, then
    // the text key by key) and tabs out again.
    void TypeInto(PageId page, int id, const std::string& text);
    // One key on the control, which gets the focus first.
    void Press(PageId page, int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets the event loop hand over what pages posted to the main window.
    void DeliverPosted();
    // The lines of the log window, oldest first.
    std::vector<std::string> LogLines() const;

    CQtProgramStateScope& State() { return m_state; }
    CBridgeSession& Bridge() { return m_bridge; }
    // The messages of the Main page to the main window.
    CMessageTap& MainPageMessages() { return *m_mainPageTap; }

private:
    CQtProgramStateScope m_state;
    CBridgeSession m_bridge;
    std::unique_ptr<CKPA_CPDlg> m_dlg;
    std::unique_ptr<CMessageTap> m_mainPageTap;
};

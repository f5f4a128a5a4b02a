// The main window's manual register groups, Connect box and keys, driven through
// real widgets against the simulated bridge on a pty.
#include "app/ui/manual_access.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/dialog_template.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_dialog.h"
#include "tests/app/main_test_fixture.h"

namespace {

// The main window's manual fields as template 102 lays them out.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, 1001, "", {10, 10, 40, 24}},
    {ControlKind::Edit, 1002, "", {60, 10, 40, 24}},
    {ControlKind::Edit, 1003, "", {110, 10, 40, 24}},
    {ControlKind::Button, 1019, "Send", {160, 10, 60, 24}},
    {ControlKind::Edit, 1004, "", {60, 40, 40, 24}},
    {ControlKind::Edit, 1005, "", {110, 40, 40, 24}, kStyleReadOnly},
    {ControlKind::Button, 1020, "Send", {160, 40, 60, 24}},
    {ControlKind::Edit, 1006, "", {60, 70, 40, 24}},
    {ControlKind::Edit, 1007, "", {110, 70, 90, 24}},
    {ControlKind::Button, 1021, "Send", {210, 70, 60, 24}},
    {ControlKind::Edit, 1008, "", {60, 100, 40, 24}},
    {ControlKind::Edit, 1009, "", {110, 100, 90, 24}, kStyleReadOnly},
    {ControlKind::Button, 1022, "Send", {210, 100, 60, 24}},
    {ControlKind::CheckBox, 1013, "Disconnected", {10, 130, 120, 24}, kStylePushLike},
    {ControlKind::Button, 1031, "<Down>", {10, 160, 60, 24}, kStyleHidden},
    {ControlKind::Button, 1032, "Down", {80, 160, 60, 24}, kStyleHidden},
};
constexpr DialogTemplate kTemplate{102, "Main window", 300, 200, kControls};

// Wires CManualAccess the way the main window does.
class ManualWindow : public CDialog {
public:
    ManualWindow() : CDialog(kTemplate), access(*this)
    {
        OnClicked(1019, [this] { access.OnManualWrite(); });
        OnClicked(1020, [this] { access.OnManualRead(); });
        OnClicked(1021, [this] { access.OnManualWordWrite(); });
        OnClicked(1022, [this] { access.OnManualWordRead(); });
        OnClicked(1013, [this] { access.OnConnect(); });
        access.SetArrowForwarder([this](int key, Qt::KeyboardModifiers) { forwarded.push_back(key); });
        access.SetPresetApplier([this](int slot) { appliedSlots.push_back(slot); });
    }
    CManualAccess access;
    std::vector<int> forwarded;
    std::vector<int> appliedSlots;

protected:
    bool PreTranslateKey(int focusId, QKeyEvent* event) override
    {
        return access.PreTranslateKey(event->key(), event->modifiers(), focusId);
    }
};

class ManualAccess : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        ASSERT_TRUE(m_window.Create(nullptr));
        m_window.ShowWindow(true);
        // Keys reach the edit that has the focus only in the active window.
        m_window.GetWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.GetWindow()));
        LimitEdits();
    }
    void TearDown() override
    {
        m_window.DestroyWindow();
        BridgeFixture::TearDown();
    }
    void LimitEdits()
    {
        for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1008})
            m_window.LimitText(id, 2);
        m_window.LimitText(1007, 8);
        m_window.LimitText(1009, 8);
    }
    QWidget* Control(int id) { return m_window.GetControl(id); }
    void Type(int id, const char* text)
    {
        m_window.SetFocusItem(id);
        QTest::keyClicks(Control(id), text);
    }
    void Press(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window.SetFocusItem(id);
        QTest::keyClick(Control(id), key, modifiers);
    }

    ManualWindow m_window;
};

TEST_F(ManualAccess, EnterInTheDataEditWritesTheByteAndLogsIt)
{
    OpenBridge();
    m_host.Clear();
    Type(1001, "54");
    Type(1002, "0c");
    Type(1003, "80");
    Press(1003, Qt::Key_Return);

    EXPECT_EQ(g_RegisterImage1[0x0C], 0x80);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 0x03, 0x54, 0x0C, 0x80}}));
    EXPECT_EQ(m_sim.ByteRegister(0, 0x0C), 0x80);
    // The main window shows the register and the value from these places of the line.
    const std::vector<std::string> logs = m_host.Logs();
    ASSERT_FALSE(logs.empty());
    ASSERT_GE(logs[0].size(), 50u);
    EXPECT_EQ(" Register : " + logs[0].substr(35, 4), " Register : 0x0C");
    EXPECT_EQ(" Value : " + logs[0].substr(46, 4), " Value : 0x80");
}

TEST_F(ManualAccess, ReadsShowTheReplyBytes)
{
    OpenBridge();
    m_sim.SetWordRegister(1, 0x10, 0x11000000);
    m_sim.SetByteRegister(1, 0x2F, 0xA5);
    Type(1001, "56");
    Type(1008, "10");
    Press(1008, Qt::Key_Enter);
    EXPECT_EQ(m_window.GetItemText(1009), "11000000");

    Type(1004, "2f");
    QTest::mouseClick(Control(1020), Qt::LeftButton);
    EXPECT_EQ(m_window.GetItemText(1005), "A5");
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0xA7, 0x02, 0x56, 0x10}, {0x9F, 0x02, 0x56, 0x2F}}));
}

TEST_F(ManualAccess, FourByteWriteSendsTheWordAndRecordsIt)
{
    OpenBridge();
    Type(1001, "56");
    Type(1006, "12");
    Type(1007, "1f7fffff");
    Press(1007, Qt::Key_Return);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x86, 0x06, 0x56, 0x12, 0x1F, 0x7F, 0xFF, 0xFF}}));
    EXPECT_EQ(g_RegisterImage32[0x12 + 128], 0x1F7FFFFFu);
}

TEST_F(ManualAccess, AFailedReadShowsZeros)
{
    OpenBridge();
    Dm().SetAnswerTimeout(std::chrono::milliseconds(200));
    m_sim.SetSilent(true);
    m_sim.SetWordRegister(0, 0x10, 0x11000000);
    m_window.SetItemText(1009, "FFFFFFFF");
    Type(1001, "54");
    Type(1008, "10");
    Press(1008, Qt::Key_Return);
    EXPECT_EQ(m_window.GetItemText(1009), "00000000");
}

TEST_F(ManualAccess, BrokenOrMissingFieldsSendNothing)
{
    OpenBridge();
    const struct {
        const char* slave;
        const char* address;
        const char* data;
        bool message;
    } cases[] = {
        {"", "0C", "80", false},    // no slave: never the general call 0x00
        {"5X", "0C", "80", true},   // pasted text that is not hex
        {"54", "", "80", false},
        {"54", "0Z", "80", true},
        {"54", "0C", "", false},
        {"54", "0C", "8-", true},
    };
    for (const auto& c : cases) {
        m_host.Clear();
        m_sim.ClearRecords();
        m_window.SetItemText(1001, c.slave);
        m_window.SetItemText(1002, c.address);
        m_window.SetItemText(1003, c.data);
        m_window.SetItemText(1006, c.address);
        m_window.SetItemText(1007, c.data);
        QTest::mouseClick(Control(1019), Qt::LeftButton);
        QTest::mouseClick(Control(1021), Qt::LeftButton);
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{"Invalid Hexa string", "Invalid Hexa string"} : std::vector<std::string>{};
        EXPECT_EQ(m_host.Boxes(), expected) << c.slave << "/" << c.address << "/" << c.data;
        EXPECT_TRUE(PacketsSoFar().empty()) << c.slave << "/" << c.address << "/" << c.data;
        EXPECT_EQ(g_RegisterImage1[0x0C], 0) << c.slave << "/" << c.address << "/" << c.data;
    }
}

TEST_F(ManualAccess, HexEditsTakeOnlyHexDigits)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;  // the edit held "1" with the cursor at its end
    } cases[] = {
        {Qt::Key_X, Qt::NoModifier, "1"},
        {Qt::Key_G, Qt::NoModifier, "1"},
        {Qt::Key_A, Qt::ShiftModifier, "1"},
        {Qt::Key_Minus, Qt::NoModifier, "1"},
        {Qt::Key_Space, Qt::NoModifier, "1"},
        {Qt::Key_A, Qt::NoModifier, "1a"},
        {Qt::Key_F, Qt::NoModifier, "1f"},
        {Qt::Key_7, Qt::NoModifier, "17"},
        {Qt::Key_3, Qt::KeypadModifier, "13"},
        {Qt::Key_Backspace, Qt::NoModifier, ""},
    };
    for (int id : {1001, 1002, 1003, 1004, 1006, 1007, 1008}) {
        for (const auto& c : cases) {
            m_window.SetItemText(id, "1");
            Press(id, c.key, c.modifiers);
            EXPECT_EQ(m_window.GetItemText(id), c.after) << "edit " << id << " key " << c.key;
        }
        m_window.SetItemText(id, "12");
        Press(id, Qt::Key_Home);
        Press(id, Qt::Key_Delete);
        EXPECT_EQ(m_window.GetItemText(id), "2") << "edit " << id;
    }
}

TEST_F(ManualAccess, EnterOutsideTheGroupsDoesNothing)
{
    OpenBridge();
    m_window.SetItemText(1002, "0C");
    m_window.SetItemText(1003, "80");
    m_window.SetItemText(1006, "10");
    m_window.SetItemText(1007, "11000000");
    Type(1001, "54");
    for (int id : {1001, 1002, 1006})
        Press(id, Qt::Key_Return);
    EXPECT_EQ(m_window.GetItemText(1001), "54");
    EXPECT_TRUE(PacketsSoFar().empty());
}

TEST_F(ManualAccess, ArrowsThatPassGoToTheFilterPage)
{
    Press(1002, Qt::Key_Up);     // swallowed by the hex filter
    Press(1002, Qt::Key_Left);   // passes and is forwarded
    Press(1005, Qt::Key_Down);   // read-only edit: not filtered
    Press(1005, Qt::Key_Right);
    EXPECT_EQ(m_window.forwarded, (std::vector<int>{Qt::Key_Left, Qt::Key_Down, Qt::Key_Right}));
}

TEST_F(ManualAccess, SpaceOnTheDownButtonsSwitchesPresetSlots)
{
    EXPECT_TRUE(m_window.access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1031));
    EXPECT_EQ(m_window.GetItemText(1031), "Down");
    EXPECT_EQ(m_window.GetItemText(1032), "<Down>");
    EXPECT_TRUE(m_window.access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1032));
    EXPECT_EQ(m_window.GetItemText(1031), "<Down>");
    EXPECT_EQ(m_window.GetItemText(1032), "Down");
    EXPECT_FALSE(m_window.access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1019));
    EXPECT_EQ(m_window.appliedSlots, (std::vector<int>{1, 0}));
}

TEST_F(ManualAccess, ConnectOpensTheSavedPortAndClosesIt)
{
    ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
    ASSERT_FALSE(Dm().IsConnected());
    // No saved port: nothing happens.
    QTest::mouseClick(Control(1013), Qt::LeftButton);
    EXPECT_FALSE(Dm().IsConnected());

    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "USB Serial Port (COM3);38400;8;0;0;"));
    QTest::mouseClick(Control(1013), Qt::LeftButton);
    EXPECT_TRUE(Dm().IsConnected());
    EXPECT_EQ(m_sim.LineSpeed(), 38400);
    EXPECT_TRUE(m_window.GetCheck(1013));
    QTest::mouseClick(Control(1013), Qt::LeftButton);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_FALSE(m_window.GetCheck(1013));

    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "Gone (COM77);38400;8;0;0;"));
    ::setenv("KPA_COM_PORTS", ("COM3=" + m_sim.SlavePath() + ";COM77=" + m_temp + "/missing").c_str(), 1);
    m_host.Clear();
    QTest::mouseClick(Control(1013), Qt::LeftButton);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"Fail to Open serial"});
}

}  // namespace

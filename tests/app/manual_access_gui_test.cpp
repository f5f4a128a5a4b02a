// The main window's manual register groups, Connect box and keys, driven through
// the real main window's widgets against the simulated bridge on a pty.
#include "app/ui/manual_access.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/profile_store.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

// Drives the main window's manual register controls by widget id and checks the packets that reach
// the simulated bridge, the fields the window shows, the program's register images and the state
// of the link. The fixture's helpers fix the control table to the main window's, so a test names a
// control by its id alone. A test types slave, register and data, then presses Enter or clicks a
// button inside ExpectPackets or ExpectNothingSent. The slave in 1001 serves all the groups: 54 is
// the simulator's device 0, 56 its device 1.
class ManualAccess : public MainWindowFixture {
protected:
    // These shorter forms hide the base class's functions of the same name, so each body has to
    // name MainWindowFixture; an unqualified call would find only the short form and not compile.
    QWidget* Control(int id) { return MainWindowFixture::Control(kMainWindowControls, id); }
    void Click(int id) { MainWindowFixture::Click(kMainWindowControls, id); }
    void TypeInto(int id, const std::string& text) { MainWindowFixture::TypeInto(kMainWindowControls, id, text); }
    void Press(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        MainWindowFixture::Press(kMainWindowControls, id, key, modifiers);
    }
    std::string Text(int id) { return Window().GetItemText(id); }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }
};

TEST_F(ManualAccess, EnterInTheDataEditWritesTheByteAndLogsIt)
{
    TypeInto(1001, "54");
    TypeInto(1002, "0c");
    TypeInto(1003, "80");
    std::string reg, value;
    Bridge().ExpectPackets(
        [&] {
            // The packet is a command byte, the count of the bytes after it, then slave, register
            // and value: 0x8D, 3, 0x54, 0x0C, 0x80.
            Press(1003, Qt::Key_Return);
            // The main window shows the register and the value of the logged line.
            reg = Text(1016);
            value = Text(1017);
        },
        {{0x8D, 0x03, 0x54, 0x0C, 0x80}});
    // The write has to land twice, in the program's own image and in the simulated device, so a
    // packet that is sent but not recorded fails here.
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x80);
    EXPECT_EQ(Bridge().Sim().ByteRegister(0, 0x0C), 0x80);
    EXPECT_EQ(reg, " Register : 0x0C");
    EXPECT_EQ(value, " Value : 0x80");
}

TEST_F(ManualAccess, ReadsShowTheReplyBytes)
{
    // Both values are set on device 1 only, so they can show up only if slave 56 really goes into
    // the packets. A word shows as eight digits, a byte as two in upper case.
    Bridge().Sim().SetWordRegister(1, 0x10, 0x11000000);
    Bridge().Sim().SetByteRegister(1, 0x2F, 0xA5);
    TypeInto(1001, "56");
    TypeInto(1008, "10");
    TypeInto(1004, "2f");
    Bridge().ExpectPackets(
        [&] {
            Press(1008, Qt::Key_Enter);
            Click(1020);
        },
        {{0xA7, 0x02, 0x56, 0x10}, {0x9F, 0x02, 0x56, 0x2F}});
    EXPECT_EQ(Text(1009), "11000000");
    EXPECT_EQ(Text(1005), "A5");
}

TEST_F(ManualAccess, SendButtonsSendTheirGroup)
{
    Bridge().Sim().SetByteRegister(0, 0x2F, 0x5C);
    Bridge().Sim().SetWordRegister(0, 0x11, 0x01020304);
    TypeInto(1001, "54");
    TypeInto(1002, "0d");
    TypeInto(1003, "81");
    TypeInto(1004, "2f");
    TypeInto(1006, "12");
    TypeInto(1007, "7fffff");
    TypeInto(1008, "11");
    // Six typed digits still make a whole word: 7fffff goes out as 0x007FFFFF, high byte first,
    // hence 00 7F FF FF after register 0x12. The count is then 6: slave, register and four data
    // bytes.
    const struct {
        int button;
        Bytes packet;
    } cases[] = {
        {1019, {0x8D, 0x03, 0x54, 0x0D, 0x81}},
        {1020, {0x9F, 0x02, 0x54, 0x2F}},
        {1021, {0x86, 0x06, 0x54, 0x12, 0x00, 0x7F, 0xFF, 0xFF}},
        {1022, {0xA7, 0x02, 0x54, 0x11}},
    };
    // One ExpectPackets for each button ties a packet to the click that caused it. The two reads
    // fill different fields, so their results can wait until after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Bridge().ExpectPackets([&] { Click(c.button); }, {c.packet});
    }
    EXPECT_EQ(Text(1005), "5C");
    EXPECT_EQ(Text(1009), "01020304");
}

TEST_F(ManualAccess, FourByteWriteSendsTheWordAndRecordsIt)
{
    TypeInto(1001, "56");
    TypeInto(1006, "12");
    TypeInto(1007, "1f7fffff");
    Bridge().ExpectPackets([&] { Press(1007, Qt::Key_Return); },
                           {{0x86, 0x06, 0x56, 0x12, 0x1F, 0x7F, 0xFF, 0xFF}});
    // The words of slave 56 start 128 entries into the image, so register 0x12 is entry 18 + 128 =
    // 146.
    EXPECT_EQ(g_RegisterImage32[0x12 + 128], 0x1F7FFFFFu);
}

TEST_F(ManualAccess, AFailedReadShowsZeros)
{
    // The shorter timeout keeps the unanswered read brief. The register holds 0x11000000 and the
    // result field starts as FFFFFFFF, so the zeros can come neither from a reply nor from a field
    // left untouched.
    Dm().SetAnswerTimeout(std::chrono::milliseconds(200));
    Bridge().Sim().SetSilent(true);
    Bridge().Sim().SetWordRegister(0, 0x10, 0x11000000);
    Window().SetItemText(1009, "FFFFFFFF");
    TypeInto(1001, "54");
    TypeInto(1008, "10");
    Press(1008, Qt::Key_Return);
    EXPECT_EQ(Text(1009), "00000000");
}

TEST_F(ManualAccess, BrokenOrMissingFieldsSendNothing)
{
    // Each case fills the byte group and the word group alike. An empty field stops the send
    // silently; a field with a character that is not hex brings one message box per click, so two
    // clicks give two equal texts.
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
        SCOPED_TRACE(std::string(c.slave) + "/" + c.address + "/" + c.data);
        // The texts are compared as a whole list, so those of the case before must be gone.
        State().Boxes().Clear();
        // The keys let no such text in: it stands for pasted text.
        Window().SetItemText(1001, c.slave);
        Window().SetItemText(1002, c.address);
        Window().SetItemText(1003, c.data);
        Window().SetItemText(1006, c.address);
        Window().SetItemText(1007, c.data);
        Bridge().ExpectNothingSent([&] {
            Click(1019);
            Click(1021);
        });
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{"Invalid Hexa string", "Invalid Hexa string"} : std::vector<std::string>{};
        EXPECT_EQ(State().Boxes().Texts(), expected);
        EXPECT_EQ(g_RegisterImage1[0x0C], 0);
    }
}

TEST_F(ManualAccess, HexEditsTakeOnlyHexDigits)
{
    // Letters count only in lower case: Shift+A is refused, plain A adds "a". Keypad digits are
    // taken too, and Backspace has to pass the filter or a typing error could not be corrected.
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
            Window().SetItemText(id, "1");
            Press(id, c.key, c.modifiers);
            EXPECT_EQ(Text(id), c.after) << "edit " << id << " key " << c.key;
        }
        // Delete after Home takes the first digit and leaves "2"; if Home were swallowed, the
        // cursor would stay at the end and "12" would remain.
        Window().SetItemText(id, "12");
        Press(id, Qt::Key_Home);
        Press(id, Qt::Key_Delete);
        EXPECT_EQ(Text(id), "2") << "edit " << id;
    }
}

TEST_F(ManualAccess, EnterOutsideTheGroupsDoesNothing)
{
    // Both write groups hold complete, valid input, so a wrongly handled Enter in the slave edit
    // or a register edit would have something to send.
    TypeInto(1002, "0C");
    TypeInto(1003, "80");
    TypeInto(1006, "10");
    TypeInto(1007, "11000000");
    TypeInto(1001, "54");
    Bridge().ExpectNothingSent([&] {
        for (int id : {1001, 1002, 1006})
            Press(id, Qt::Key_Return);
    });
    EXPECT_EQ(Text(1001), "54");
}

TEST_F(ManualAccess, SpaceOnTheDownButtonsSwitchesPresetSlots)
{
    // The preset buttons are hidden and disabled in this variant; where they are
    // offered, Space swaps the marks and the focus between them.
    for (int id : {1031, 1032}) {
        Window().ShowItem(id, true);
        Window().EnableItem(id, true);
    }
    Press(1031, Qt::Key_Space);
    EXPECT_EQ(Text(1031), "Down");
    EXPECT_EQ(Text(1032), "<Down>");
    EXPECT_EQ(Window().GetFocusId(), 1032);
    Press(1032, Qt::Key_Space);
    EXPECT_EQ(Text(1031), "<Down>");
    EXPECT_EQ(Text(1032), "Down");
    EXPECT_EQ(Window().GetFocusId(), 1031);

    // The main window's hook applies a slot (ApplyPresetSlot); one of the test's
    // own shows which: the other one.
    CManualAccess access(Window());
    // Space on 1031 applies slot 1 and on 1032 slot 0, hence the list {1, 0}. The return value
    // tells whether the key was taken; on 1019 it is false and no slot is added.
    std::vector<int> appliedSlots;
    access.SetPresetApplier([&](int slot) { appliedSlots.push_back(slot); });
    EXPECT_TRUE(access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1031));
    EXPECT_TRUE(access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1032));
    EXPECT_FALSE(access.PreTranslateKey(Qt::Key_Space, Qt::NoModifier, 1019));
    EXPECT_EQ(appliedSlots, (std::vector<int>{1, 0}));
}

TEST_F(ManualAccess, ConnectClosesTheLinkAndOpensTheSavedPort)
{
    // The box works as a toggle, so the order of the steps matters: the link is closed before each
    // new port entry is written, and the next click is then an attempt to open it.
    ASSERT_TRUE(Dm().IsConnected());
    EXPECT_TRUE(Window().GetCheck(1013) || Text(1013) != "Disconnected");
    Click(1013);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_FALSE(Window().GetCheck(1013));
    EXPECT_EQ(Window().ConnectBoxColor(), CKPA_CPDlg::kColorDisconnected);

    // No saved port: nothing happens.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", ""));
    Click(1013);
    EXPECT_FALSE(Dm().IsConnected());

    // The speed is the field after the port name; the simulator's line speed of 38400 shows that
    // the entry was used.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "USB Serial Port (COM3);38400;8;0;0;"));
    Click(1013);
    EXPECT_TRUE(Dm().IsConnected());
    EXPECT_EQ(Bridge().Sim().LineSpeed(), 38400);
    EXPECT_TRUE(Window().GetCheck(1013));
    EXPECT_EQ(Window().ConnectBoxColor(), CKPA_CPDlg::kColorConnected);
    Click(1013);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_FALSE(Window().GetCheck(1013));

    // COM77 is mapped to a path that does not exist, so here a port is saved but opening it fails,
    // and the user gets a message box.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "Gone (COM77);38400;8;0;0;"));
    ::setenv("KPA_COM_PORTS", ("COM3=" + Bridge().Sim().SlavePath() + ";COM77=" + State().Path("missing")).c_str(), 1);
    State().Boxes().Clear();
    Click(1013);
    EXPECT_FALSE(Dm().IsConnected());
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Fail to Open serial"});
}

}  // namespace

// The Output Port pages inside the real main window, driven by keys, clicks and
// drags against the simulated bridge, which also answers the status reads.
#include "pages/ui/output_dlg.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "link/device_manager.h"
#include "link/register_description.h"
#include "link/register_images.h"
#include "pages/ui/output_wf_dlg.h"
#include "platform/c_format.h"
#include "res/main_page_template.h"
#include "res/output_template.h"
#include "state/shared_state.h"
#include "tests/pages/config_parser.h"
#include "tests/support/on_board_mode_scope.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

// Control ids of the first chip's page. Tests that cover both chips pick kOutputIds or
// kOutputWFIds by chip index instead, because these ids fit page 0 only.
const OutputIds& I = kOutputIds;

// The page tests call Open first, then set a register image or the simulated chip, act on a
// control, and compare the packets sent and the texts shown. A value put straight into an image
// shows after RefreshFromRegisters; a value set in the simulator shows after a read over the link.
class OutputPage : public MainWindowFixture {
protected:
    PageId Id(int chip) const { return chip == 0 ? PageId::Output : PageId::OutputWF; }
    // Chip 2's page is fetched through the same COutputDlg type, so one loop can drive both pages;
    // only their control ids differ.
    COutputDlg* Dlg(int chip = 0) { return Page<COutputDlg>(Id(chip)); }

    // Stays void because the ASSERT macros leave a function with a plain return. Two-chip mode is
    // switched on before the tab is shown, so chip 2's page is there when the tab opens.
    void Open(bool twoChip)
    {
        if (twoChip) {
            Click(PageId::Main, main_page_ids::kTwoChipMode);
            ASSERT_EQ(g_TwoChipMode, 1);
            // Runs whatever the mode click left in the queue now, so that it cannot run inside the
            // check below, which tolerates no packet.
            DeliverPosted();
        }
        // Opening the tab fills the controls from the register images. Filling a control must not
        // count as a user's change, or showing the page would write to the chip.
        Bridge().ExpectNothingSent([&] { ShowTab(1, 1); });
        ASSERT_TRUE(Dlg()->HasWindow());
    }
    // The thumb pressed, dragged through the positions (counted from the top) and let go.
    void Drag(int id, const std::vector<int>& positions)
    {
        auto* slider = qobject_cast<QAbstractSlider*>(Control(Id(0), id));
        ASSERT_NE(slider, nullptr);
        // Qt emits sliderMoved only while the slider is down, so the press has to come before the
        // positions and the release after them.
        slider->setSliderDown(true);
        // Turns a position counted from the top into Qt's value, which grows upwards. For the MLP
        // slider the two limits add up to 127, so 113 from the top becomes 127 - 113 = 14, which
        // is 0x0E.
        for (int p : positions)
            slider->setSliderPosition(slider->minimum() + slider->maximum() - p);
        slider->setSliderDown(false);
    }
    // Keeps the event loop running while it polls, so meter ticks and answers are handled
    // meanwhile. It returns at once if the text is already there, so a caller that wants proof of
    // a new read must wait for a text that differs from the one shown.
    bool WaitForText(int id, const std::string& text)
    {
        return QTest::qWaitFor([&] { return Dlg()->GetItemText(id) == text; }, 10000);
    }
    // Counts the read requests for one register of the first chip in the simulator's packet list.
    // A request matches only if all four bytes agree; each comparison adds 0 or 1.
    size_t ReadsOf(uint8_t reg)
    {
        size_t n = 0;
        for (const auto& packet : Bridge().Sim().Packets())
            n += packet == Bytes{0x9F, 0x02, 0x54, reg};
        return n;
    }
};

// Down and Up are arrow keys and act in opposite senses on the two kinds of control: Down moves a
// list to its next item, raising the code (MPW 0x1A to 0x1B), but lowers a slider's value (MLP
// 0x0E to 0x0D).
enum class Act { Down, Up, Click, Drag };

// One user action on one control. Each row sets its own starting byte, so rows do not depend on
// what an earlier row left in that register.
struct ControlCase {
    const char* what;
    uint8_t reg;
    // The whole register byte before the action. Bits outside the control's field are set in many
    // rows, to show that the write keeps them.
    uint8_t before;
    Act act;
    int id;
    // Positions counted from the top, used by Drag rows only; the other actions leave it empty.
    std::vector<int> drag;
    // One entry per expected write, in order. An empty list means that the action must send
    // nothing at all.
    std::vector<uint8_t> sent;  // the register's byte in each write
    // Texts to compare after the action, by control id. They are derived from the new byte, so
    // they also show that the page follows its own write.
    std::vector<std::pair<int, std::string>> texts;
};

TEST_F(OutputPage, EachControlWritesItsField)
{
    Open(false);
    // Fields share registers. In 0x38 the byte 0x0B holds hold time 3 in bits 0 to 2 and restore
    // threshold 1 from bit 3, so the next threshold gives 0x13 and the next interval ratio, from
    // bit 6, gives 0x4B. In 0x68 PPC is the high half and PFC the low one; the phase is PPC * 15 +
    // PFC * 1.66, so 0xB3 shows 165 + 4.98 = 169.98. MLP counts steps of 20 ns: 14 gives 280. WCK
    // on differs: it turns 0x05 into 0x80, dropping the low bits.
    const ControlCase cases[] = {
        {"hold time", 0x38, 0x0B, Act::Down, I.holdTime, {}, {0x0C}, {}},
        {"restore threshold", 0x38, 0x0B, Act::Down, I.restoreThd, {}, {0x13}, {}},
        {"interval ratio", 0x38, 0x0B, Act::Down, I.intervalRatio, {}, {0x4B}, {}},
        {"MPW", 0x41, 0x1A, Act::Down, I.mpw, {}, {0x1B}, {}},
        {"port 1A", 0x3E, 0x08, Act::Down, I.ports[0], {}, {0x09}, {}},
        {"port 1B", 0x3E, 0x08, Act::Down, I.ports[1], {}, {0x10}, {}},
        {"port 2A", 0x3F, 0x1A, Act::Down, I.ports[2], {}, {0x1B}, {}},
        {"port 2B", 0x3F, 0x1A, Act::Up, I.ports[3], {}, {0x12}, {}},
        {"detect channel", 0x2E, 0x00, Act::Down, I.detectChannel, {}, {0x01}, {}},
        {"detect position", 0x2E, 0x01, Act::Down, I.detectPosition, {}, {0x11}, {}},
        {"output mode", 0x43, 0xFC, Act::Click, I.outputMode[2], {}, {0xFE}, {}},
        {"switching on", 0x34, 0x03, Act::Click, I.switching[0], {}, {0x00}, {}},
        {"switching CH2 off", 0x34, 0x03, Act::Click, I.switching[2], {}, {0x02}, {}},
        {"mask low", 0x35, 0x00, Act::Click, I.mask[1], {}, {0x02}, {}},
        {"mask high", 0x35, 0x02, Act::Click, I.mask[0], {}, {0x00}, {}},
        {"monitor1 S-Data", 0x76, 0x31, Act::Click, I.monitor1[6], {}, {0x3F}, {}},
        {"monitor1 PWM Mask", 0x76, 0x31, Act::Click, I.monitor1[5], {}, {0x37}, {}},
        {"monitor2 FaultB", 0x76, 0x31, Act::Click, I.monitor2[0], {}, {0x01}, {}},
        {"monitor2 PWM2B", 0x76, 0x31, Act::Click, I.monitor2[4], {}, {0x41}, {}},
        {"WCK on", 0x3D, 0x05, Act::Click, I.wckOn, {}, {0x80}, {}},
        {"WCK off", 0x3D, 0x80, Act::Click, I.wckOff, {}, {0x00}, {}},
        {"PFC up", 0x68, 0x60, Act::Up, I.pfcSlider, {}, {0x61}, {{I.pfcText, "0x01"}, {I.phase, "91.66"}}},
        {"PFC to the top", 0x68, 0x60, Act::Drag, I.pfcSlider, {0}, {0x69}, {{I.pfcText, "0x09"}, {I.phase, "104.94"}}},
        {"PPC down", 0x68, 0x60, Act::Down, I.ppcSlider, {}, {0x50}, {{I.ppcText, "0x05"}, {I.phase, "75.00"}}},
        {"PPC dragged", 0x68, 0x63, Act::Drag, I.ppcSlider, {6, 0, 1}, {0xC3, 0xB3},
         {{I.ppcText, "0x0B"}, {I.phase, "169.98"}}},
        {"MLP to the top", 0x44, 0x0E, Act::Drag, I.mlpSlider, {0}, {0x7F}, {{I.mlpText, "0x7F"}, {I.mlpNs, "2540"}}},
        {"MLP down", 0x44, 0x0E, Act::Down, I.mlpSlider, {}, {0x0D}, {{I.mlpText, "0x0D"}, {I.mlpNs, "260"}}},
        // A slider message that yields the value held writes nothing and keeps the texts.
        {"MLP where it is", 0x44, 0x0E, Act::Drag, I.mlpSlider, {113, 113}, {}, {{I.mlpText, "0x0E"}, {I.mlpNs, "280"}}},
        {"PFC where it is", 0x68, 0x60, Act::Drag, I.pfcSlider, {9}, {}, {{I.pfcText, "0x00"}, {I.phase, "90.00"}}},
    };
    // In the "PPC dragged" row 0x63 starts with PPC 6. Position 6 from the top yields that same 6
    // and sends nothing, 0 yields 12 and sends 0xC3, and 1 yields 11 and sends 0xB3: three
    // positions, two writes.
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes straight into the image without any packet; the refresh after it makes the controls
        // match, so that the arrow keys start from this field value.
        g_RegisterImage1[c.reg] = c.before;
        Bridge().ExpectNothingSent([&] { Dlg()->RefreshFromRegisters(); });
        // The full packets are built from the row: the leading bytes are the same for each write,
        // then come the register and its new byte.
        std::vector<Bytes> packets;
        for (uint8_t value : c.sent)
            packets.push_back({0x8D, 0x03, 0x54, c.reg, value});
        Bridge().ExpectPackets(
            [&] {
                switch (c.act) {
                case Act::Down:
                    Press(Id(0), c.id, Qt::Key_Down);
                    break;
                case Act::Up:
                    Press(Id(0), c.id, Qt::Key_Up);
                    break;
                case Act::Click:
                    Click(Id(0), c.id);
                    break;
                case Act::Drag:
                    Drag(c.id, c.drag);
                    break;
                }
            },
            packets);
        // Checked after the packets, when the action is finished, so after a drag with several
        // writes the texts must belong to the last one.
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(Dlg()->GetItemText(id), text) << id;
    }
}

// In two-chip mode the chip-2 page sits below the first; neither page window
// lies over a shown control of the main window (the manual register fields,
// "Save Status" and "Load Status" at its foot), so those stay usable.
TEST_F(OutputPage, ThePagesLeaveTheMainWindowsControlsFree)
{
    Open(true);
    ASSERT_TRUE(Dlg(1)->HasWindow());
    QWidget* main = Window().GetWindow();
    QWidget* pages[] = {Dlg(0)->GetWindow(), Dlg(1)->GetWindow()};
    int checked = 0;
    // geometry() is relative to the parent, so only direct children of the main window can be
    // compared with the pages this way; deeper widgets would have other origins.
    for (QWidget* control : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The pages themselves are skipped, since each would overlap itself. isVisibleTo asks
        // whether a control would show together with the main window, and controls without an
        // object name are left out.
        if (control == pages[0] || control == pages[1] || !control->isVisibleTo(main) ||
            control->objectName().isEmpty())
            continue;
        ++checked;
        for (QWidget* page : pages)
            EXPECT_FALSE(page->geometry().intersects(control->geometry())) << control->objectName().toStdString();
    }
    // Guards against an empty pass: if the filter above skipped nearly everything, the loop would
    // find no overlap and prove nothing.
    EXPECT_GT(checked, 20);
    // The four file buttons of chip 2 are still on its page.
    for (int id : {kOutputWFIds.saveWfSpec, kOutputWFIds.exportC, kOutputWFIds.saveConf, kOutputWFIds.loadConf})
        EXPECT_TRUE(pages[1]->rect().contains(Control(Id(1), id)->geometry())) << id;
}

TEST_F(OutputPage, RefreshShowsTheStartUpDefaultsAndSendsNothing)
{
    Open(true);
    auto* chip2 = Dlg(1);
    ASSERT_TRUE(chip2->HasWindow());
    const OutputIds* ids[] = {&kOutputIds, &kOutputWFIds};
    COutputDlg* pages[] = {Dlg(0), chip2};
    // Both chips start from the same defaults, so one set of expected values serves both; the chip
    // mark is the one text that differs.
    for (int chip = 0; chip < 2; ++chip) {
        SCOPED_TRACE(chip);
        const OutputIds& d = *ids[chip];
        COutputDlg* page = pages[chip];
        Bridge().ExpectNothingSent([&] { page->RefreshFromRegisters(); });
        // List index equals field code here. Ports 1A and 1B show 0 and 1 from 0x08, and ports 2A
        // and 2B show 2 and 3 from 0x1A: the low three bits, then the next three.
        const std::pair<int, int> lists[] = {{d.holdTime, 3},  {d.restoreThd, 1}, {d.intervalRatio, 0},
                                             {d.mpw, 2},       {d.ports[0], 0},   {d.ports[1], 1},
                                             {d.ports[2], 2},  {d.ports[3], 3},   {d.detectChannel, 0},
                                             {d.detectPosition, 0}};
        for (const auto& [id, index] : lists)
            EXPECT_EQ(page->ComboGetCurSel(id), index) << id;
        const std::pair<int, std::string> texts[] = {{d.pfcText, "0x00"}, {d.ppcText, "0x06"}, {d.phase, "90.00"},
                                                     {d.mlpText, "0x0E"}, {d.mlpNs, "280"},
                                                     {d.chipMark, chip == 0 ? "#1" : "#2"}};
        for (const auto& [id, text] : texts)
            EXPECT_EQ(page->GetItemText(id), text) << id;
        // GetSliderPos counts from the top, so it runs against the value: PFC 0 is position 9, PPC
        // 6 is 12 - 6 = 6, and MLP 14 is 127 - 14 = 113.
        EXPECT_EQ(page->GetSliderPos(d.pfcSlider), 9);
        EXPECT_EQ(page->GetSliderPos(d.ppcSlider), 6);
        EXPECT_EQ(page->GetSliderPos(d.mlpSlider), 113);
        for (int id : {d.outputMode[0], d.switching[3], d.mask[1], d.monitor1[1], d.monitor2[3], d.wckOff})
            EXPECT_TRUE(page->GetCheck(id)) << id;
        // The page also publishes its texts in shared state, one slot per chip, and these must
        // match the controls.
        EXPECT_EQ(g_PfcText[chip].Get(), "0x00");
        EXPECT_EQ(g_PpcText[chip].Get(), "0x06");
        EXPECT_EQ(g_PwmPhaseText[chip].Get(), "90.00");
        EXPECT_TRUE(page->IsItemShown(d.chipMark));
    }
    // Values the page never writes, and codes without a radio or an item.
    g_RegisterImage1[0x76] = 0x56;
    // The mask and WCK radios still need one ticked for odd codes: 0x01 counts as mask[1], and
    // 0x81 as WCK off although bit 7 is set.
    g_RegisterImage1[0x35] = 0x01;
    g_RegisterImage1[0x3D] = 0x81;
    // 0x3E is binary 00 111 110: threshold 7 has a list item, hold time 6 has none and leaves the
    // list without a selection (-1). In 0x3F, 0x24 puts code 4 in both ports, which has no item
    // either.
    g_RegisterImage1[0x38] = 0x3E;
    g_RegisterImage1[0x3F] = 0x24;
    Bridge().ExpectNothingSent([&] { Dlg()->RefreshFromRegisters(); });
    // 0x56 splits into 6 for monitor 1 and 5 for monitor 2. Neither code has a radio, so the ticks
    // from the earlier refresh must be cleared, not kept.
    for (int n = 0; n < 7; ++n) {
        EXPECT_FALSE(Dlg()->GetCheck(I.monitor1[n])) << n;
        EXPECT_FALSE(Dlg()->GetCheck(I.monitor2[n])) << n;
    }
    EXPECT_TRUE(Dlg()->GetCheck(I.mask[1]));
    EXPECT_TRUE(Dlg()->GetCheck(I.wckOff));
    EXPECT_EQ(Dlg()->ComboGetCurSel(I.holdTime), -1);
    EXPECT_EQ(Dlg()->ComboGetCurSel(I.restoreThd), 7);
    EXPECT_EQ(Dlg()->ComboGetCurSel(I.ports[2]), -1);
    EXPECT_EQ(Dlg()->ComboGetCurSel(I.ports[3]), -1);
}

TEST_F(OutputPage, MeterShowsTheLevelsTheChipAnswers)
{
    Open(false);
    Click(Id(0), I.start);
    EXPECT_TRUE(Dlg()->IsMeterRunning());
    EXPECT_FALSE(Dlg()->IsItemEnabled(I.start));
    EXPECT_TRUE(Dlg()->IsItemEnabled(I.stop));
    // The level falls by half a unit per count: 0x30 is 48, shown as -24.00. The bar fits (255 -
    // level) * 100 / 255 rounded down: 207 * 100 / 255 gives 81, and level 1 gives 99. The end
    // values 0 and 255 give the full and the empty bar.
    const struct {
        uint8_t level;
        const char* text;
        int progress;
    } cases[] = {{0x30, "-24.00", 81}, {0, "0.00", 100}, {1, "-0.50", 99}, {255, "-127.50", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        // Changes only the simulated chip, so the new text can come from nothing but a later meter
        // read. Neighbouring rows have different texts, so each wait needs a fresh answer.
        Bridge().Sim().SetByteRegister(0, 0x2F, c.level);
        ASSERT_TRUE(WaitForText(I.level, c.text)) << Dlg()->GetItemText(I.level);
        EXPECT_EQ(Dlg()->GetProgressPos(I.progress), c.progress);
    }
    EXPECT_GT(ReadsOf(0x2F), 0u);
    // Start and stop are enabled in turn, so stopping must swap them back as well as end the
    // reads.
    Click(Id(0), I.stop);
    EXPECT_FALSE(Dlg()->IsMeterRunning());
    EXPECT_TRUE(Dlg()->IsItemEnabled(I.start));
    EXPECT_FALSE(Dlg()->IsItemEnabled(I.stop));
}

TEST_F(OutputPage, MeterKeepsItsLevelWhenAReadFails)
{
    Open(false);
    Bridge().Sim().SetByteRegister(0, 0x2F, 0x30);
    Click(Id(0), I.start);
    ASSERT_TRUE(WaitForText(I.level, "-24.00"));
    // Shortened so that the unanswered read gives up well inside the 10 second wait below.
    CDeviceManager::GetInstance().SetAnswerTimeout(std::chrono::milliseconds(200));
    Bridge().Sim().SetSilent(true);
    // A level of 0x10 would show as -8.00. Setting it after the silence makes an update that
    // should not happen visible in the text.
    Bridge().Sim().SetByteRegister(0, 0x2F, 0x10);
    // The answer is queued before the box appears, because the box comes up while the event loop
    // runs in the wait below and needs a reply there.
    State().Boxes().PushAnswer(IDOK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !State().Boxes().Texts().empty(); }, 10000));
    EXPECT_NE(State().Boxes().Texts()[0].find("Time out"), std::string::npos);
    EXPECT_EQ(Dlg()->GetItemText(I.level), "-24.00");
    EXPECT_EQ(Dlg()->GetProgressPos(I.progress), 81);
    // The time-out closed the link; the meter runs on without reading.
    EXPECT_FALSE(CDeviceManager::GetInstance().IsConnected());
    EXPECT_TRUE(Dlg()->IsMeterRunning());
}

TEST_F(OutputPage, MeterStopsWithItsWindow)
{
    Open(false);
    Bridge().Sim().SetByteRegister(0, 0x2F, 0x30);
    Click(Id(0), I.start);
    ASSERT_TRUE(WaitForText(I.level, "-24.00"));
    // Leaving the tab destroys the page's window but not the page object, so Dlg() can still be
    // asked about its state.
    ShowTab(0, 0);
    EXPECT_FALSE(Dlg()->HasWindow());
    EXPECT_FALSE(Dlg()->IsMeterRunning());
    // Several ticks' time without a read.
    Bridge().ExpectNothingSent([&] { QTest::qWait(700); });
    // The window is new but the meter must stay off until Start is clicked again; the buttons have
    // to show that state too.
    ShowTab(1, 1);
    ASSERT_TRUE(Dlg()->HasWindow());
    EXPECT_FALSE(Dlg()->IsMeterRunning());
    EXPECT_TRUE(Dlg()->IsItemEnabled(I.start));
    EXPECT_FALSE(Dlg()->IsItemEnabled(I.stop));
    // 0x02 gives -1.00, unlike the earlier -24.00, so the final wait can succeed only through a
    // read made after the restart.
    Bridge().Sim().SetByteRegister(0, 0x2F, 0x02);
    Click(Id(0), I.start);
    EXPECT_TRUE(WaitForText(I.level, "-1.00"));
}

TEST_F(OutputPage, ReadShowsTheSystemErrorStatusOrDashes)
{
    Open(false);
    Bridge().Sim().SetByteRegister(0, 0x75, 0x5A);
    Bridge().ExpectPackets([&] { Click(Id(0), I.read); }, {{0x9F, 0x02, 0x54, 0x75}});
    EXPECT_EQ(Dlg()->GetItemText(I.status), "5A");
    // Zero is a valid status and shows as "00". That keeps it distinct from "--", which stands for
    // no reading.
    Bridge().Sim().SetByteRegister(0, 0x75, 0x00);
    Click(Id(0), I.read);
    EXPECT_EQ(Dlg()->GetItemText(I.status), "00");

    // Puts a plain value back so that the dashes checked next must come from this click and not
    // from an earlier one.
    Dlg()->SetItemText(I.status, "00");
    Bridge().ExpectNothingSent([&] {
        // The scope object lives until the end of the lambda, so the mode covers this click only
        // and the silent-bridge case below runs without it.
        const COnBoardModeScope onBoard;
        Click(Id(0), I.read);
    });
    EXPECT_EQ(Dlg()->GetItemText(I.status), "--");

    Dlg()->SetItemText(I.status, "00");
    CDeviceManager::GetInstance().SetAnswerTimeout(std::chrono::milliseconds(200));
    Bridge().Sim().SetSilent(true);
    State().Boxes().PushAnswer(IDOK);
    Click(Id(0), I.read);
    EXPECT_EQ(Dlg()->GetItemText(I.status), "--");
    // One box for the whole test: the time-out raised it, and the click in on-board mode raised
    // none.
    EXPECT_EQ(State().Boxes().Texts().size(), 1u);
}

TEST_F(OutputPage, ButtonsAskTheMainWindowForTheirChip)
{
    Open(true);
    struct Seen {
        uint32_t message;
        int64_t wParam;
        bool posted;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // True only while the queue is being emptied. A message that reaches the tap at that time was
    // posted; one that arrives during the click itself was sent.
    bool delivering = false;
    // Declared after the list and the flag, which its handlers capture by reference, so it is
    // destroyed before them.
    CMessageTap tap(&Window());
    for (uint32_t message : {WM_KPA_EXPORT_C_HEADER, WM_KPA_SAVE_COEFF_CFG, WM_KPA_LOAD_COEFF_CFG, WM_KPA_MAIN_COMMAND})
        tap.Answer(message, [&](const KpaMessage& m) {
            EXPECT_EQ(m.lParam, 0);
            seen.push_back({m.message, m.wParam, delivering});
            return 0;
        });
    const OutputIds* ids[] = {&kOutputIds, &kOutputWFIds};
    for (int chip = 0; chip < 2; ++chip) {
        SCOPED_TRACE(chip);
        const OutputIds& d = *ids[chip];
        Dlg(chip)->SetMainWindow(&tap);
        seen.clear();
        EXPECT_EQ(Dlg(chip)->IsItemShown(d.saveFrSpec), chip == 0);
        EXPECT_EQ(Dlg(chip)->IsItemShown(d.saveWfSpec), chip == 1);
        Bridge().ExpectNothingSent([&] {
            for (int id : {d.exportC, d.saveConf, d.loadConf, chip == 0 ? d.saveFrSpec : d.saveWfSpec})
                Click(Id(chip), id);
            delivering = true;
            while (tap.QueuedCount() > 0)
                QCoreApplication::processEvents();
            delivering = false;
        });
        // The three file requests carry the chip index in wParam and are sent at once. Saving the
        // spectrum is a posted main command, and there the command code tells the chips apart.
        const std::vector<Seen> expected = {{WM_KPA_EXPORT_C_HEADER, chip, false},
                                            {WM_KPA_SAVE_COEFF_CFG, chip, false},
                                            {WM_KPA_LOAD_COEFF_CFG, chip, false},
                                            {WM_KPA_MAIN_COMMAND, chip == 0 ? KPA_CMD_SAVE_SPEC : KPA_CMD_SAVE_SPEC_WF, true}};
        EXPECT_TRUE(seen == expected);
        // The tap is local to this test, so the page gets the real main window back before the tap
        // goes out of scope.
        Dlg(chip)->SetMainWindow(&Window());
    }
}

using OutputSections = OutputPage;

// Builds the lines of one section from the live register images, so images must be set before the
// call. The texts for 0x68 and 0x44 are fixed and fit only the bytes 0x60 and 0x0E. With wide set,
// Data05 and Data06 get one more space before their text, the form used for "Output #2".
std::vector<std::string> ExpectedOutput(const std::string& section, int chip, bool wide)
{
    const auto line = [chip](uint8_t reg, const std::string& text) {
        const uint8_t value = (chip == 0 ? g_RegisterImage1 : g_RegisterImage2)[reg];
        return StrPrintf("%02X:%02X %% %s", reg, value, text.c_str());
    };
    const auto described = [&](uint8_t reg) { return line(reg, DescribeRegister(chip, reg)); };
    const std::string blank = wide ? " " : "";
    // The counts are written in hexadecimal: 0C is twelve entries, Data00 to Data0B.
    return SectionLines(section, {{"NumberOfData", "0C"},
                                  {"SizeOfData", "01"},
                                  {"Data00", described(0x38)},
                                  {"Data01", described(0x41)},
                                  {"Data02", described(0x3E)},
                                  {"Data03", described(0x3F)},
                                  {"Data04", line(0x68, "PWM PFC = 0x00, PPC = 0x06")},
                                  {"Data05", line(0x43, blank + DescribeRegister(chip, 0x43))},
                                  {"Data06", line(0x44, blank + "D-BTL Control MLP = 0x0E")},
                                  {"Data07", described(0x2E)},
                                  {"Data08", described(0x34)},
                                  {"Data09", described(0x35)},
                                  {"Data0A", described(0x76)},
                                  {"Data0B", described(0x3D)}});
}

TEST_F(OutputSections, BothChipsAndTheSingleChipForm)
{
    auto* chip1 = Page<COutputDlg>(PageId::Output);
    auto* chip2 = Page<COutputWFDlg>(PageId::OutputWF);
    ASSERT_NE(chip1, nullptr);
    ASSERT_NE(chip2, nullptr);
    // Chip 2's ports differ from chip 1's, so their comments tell the images apart.
    g_RegisterImage2[0x3E] = 0x1A;
    g_RegisterImage2[0x3F] = 0x08;
    ASSERT_NE(DescribeRegister(1, 0x3E), DescribeRegister(0, 0x3E));
    const std::vector<std::string> first = ExpectedOutput("Output", 0, false);
    // Entry 4 is Data02, because the two count lines come first. The literal is split after \x1f
    // since a hex escape takes in all hex digits that follow, and the D and a of "Data" are such
    // digits.
    EXPECT_EQ(first[4], "Output\x1f" "Data02\x1f" + StrPrintf("3E:08 %% %s", DescribeRegister(0, 0x3E).c_str()));
    EXPECT_EQ(first[6], "Output\x1f" "Data04\x1f" "68:60 % PWM PFC = 0x00, PPC = 0x06");

    const std::string both = State().Path("both.txt");
    ASSERT_TRUE(chip1->WriteSettingsSection(both));
    // Goes to the same file as chip 1's section and must be added after it, which is why the
    // expected lines are joined in that order.
    ASSERT_TRUE(chip2->WriteSettingsSection(both));
    auto expected = first;
    const auto second = ExpectedOutput("Output #2", 1, true);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ConfigParserLines(both), expected);
    EXPECT_EQ(second[8], "Output #2\x1f" "Data06\x1f" "44:0E %  D-BTL Control MLP = 0x0E");

    const std::string alone = State().Path("alone.txt");
    // The single-chip form takes chip 2's register values but writes them under the plain "Output"
    // name and without the extra spaces.
    ASSERT_TRUE(chip2->WriteSingleChipSection(alone));
    EXPECT_EQ(ConfigParserLines(alone), ExpectedOutput("Output", 1, false));
}

// 0x3A gives PPC 3 and PFC 10, so the phase is 45 + 16.60 = 61.60; MLP 0x20 is 32 steps of 20 ns,
// or 640. PFC 10 lies beyond the slider's top of 9, yet the text still shows it.
TEST_F(OutputSections, RefreshWithoutAWindowKeepsTheTextsOfTheImage)
{
    g_RegisterImage2[0x68] = 0x3A;
    g_RegisterImage2[0x44] = 0x20;
    auto* chip2 = Page<COutputWFDlg>(PageId::OutputWF);
    ASSERT_FALSE(chip2->HasWindow());
    Bridge().ExpectNothingSent([&] { chip2->RefreshFromRegisters(); });
    EXPECT_EQ(g_PfcText[1].Get(), "0x0A");
    EXPECT_EQ(g_PpcText[1].Get(), "0x03");
    EXPECT_EQ(g_PwmPhaseText[1].Get(), "61.60");
    // Chip 1 was not refreshed and keeps its start-up text, "90" without decimals, so chip 2's
    // refresh touched only its own slot.
    EXPECT_EQ(g_PwmPhaseText[0].Get(), "90");
    EXPECT_EQ(chip2->GetMlpHex(), "0x20");
    EXPECT_EQ(chip2->GetMlpNs(), "640");
}

}  // namespace

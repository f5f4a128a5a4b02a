// The Register Map page in the real main window against the simulated chips:
// the packets of its four runs, a bridge that stops answering mid-run, the cell
// edits, and when its write buttons may be used.
#include "pages/ui/register_map_dlg.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "res/register_map_template.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"
#include "tests/support/qt_paint_counter.h"
#include "tests/support/qt_text_recorder.h"

namespace {

using namespace register_map_ids;
using B = Bytes;

// This control belongs to the main window, not to the page, so the tests reach it through Window()
// or kMainWindowControls.
constexpr int kProgressBar = 1014;

// Opens the Register Map page and loads both simulated chips with known values, so each test can
// work out what a cell, an image byte or a packet must hold. The tests click the page's run
// buttons and then compare the packets, the grids and the stored registers with those values.
class RegisterMap : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base class has to set up first, since the window and the bridge used below come from
        // it.
        MainWindowFixture::SetUp();
        ShowTab(1, 2);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null page.
        ASSERT_NE(Map(), nullptr);
        ASSERT_TRUE(Map()->HasWindow());
        for (int chip = 0; chip < 2; ++chip) {
            for (int reg = 0; reg < 128; ++reg) {
                // Each register of a chip gets its own value, and the two chips differ: byte
                // register 0x09 holds 0x09 ^ 0x5A = 0x53 on chip 0 and 0x52 on chip 1. Word
                // register 0x10 holds 0x01000010 and 0x02000010. Mixed-up registers or chips
                // therefore show in the comparisons.
                Bridge().Sim().SetByteRegister(chip, static_cast<uint8_t>(reg), static_cast<uint8_t>(reg ^ (0x5A + chip)));
                Bridge().Sim().SetWordRegister(chip, static_cast<uint8_t>(reg), 0x01000000u * (chip + 1) + reg);
            }
        }
    }
    CRegisterMapDlg* Map() { return Page<CRegisterMapDlg>(PageId::RegisterMap); }
    // This overload hides the two-argument Click of the base class, which is why the call names
    // that class.
    void Click(int id) { MainWindowFixture::Click(PageId::RegisterMap, id); }
    // Row 0 and column 0 hold the headers, so both indexes are one higher. Register 0x2A is 42:
    // row 42 / 16 + 1 = 3, column 42 % 16 + 1 = 11.
    std::string Cell(int grid, int reg) { return Map()->GridGetItemText(grid, reg / 16 + 1, reg % 16 + 1); }
    // Types text into a value cell as a user does: F2, select all, the keys, Enter.
    void TypeIntoCell(int grid, int row, int column, const std::string& text)
    {
        auto* table = qobject_cast<QTableWidget*>(Control(PageId::RegisterMap, grid));
        ASSERT_NE(table, nullptr);
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        // F2 opens an editor that takes the focus. If the table still has it, no editor opened and
        // the keys below would go to the grid itself.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, table) << "no cell editor opened";
        // Selecting the old text first makes the typed text replace it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The closed editor goes at the next turn of the event loop.
        QCoreApplication::processEvents();
        // Deferred deletions are delivered here explicitly, so that the old editor is gone before
        // a caller edits the next cell.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static uint8_t Slave(int chip) { return chip == 0 ? 0x54 : 0x56; }
};

TEST_F(RegisterMap, ReadsAndWritesTheByteRegistersOfEitherChip)
{
    for (int chip = 0; chip < 2; ++chip) {
        Click(chip == 0 ? kChip1 : kChip2);
        const uint8_t slave = Slave(chip);
        // A byte read first sets 0x7E to 0, then asks for the 128 registers in rising order, one
        // packet each.
        std::vector<Bytes> reads = {B{0x8D, 0x03, slave, 0x7E, 0x00}};
        for (int reg = 0; reg < 128; ++reg)
            reads.push_back(B{0x9F, 0x02, slave, static_cast<uint8_t>(reg)});
        Bridge().ExpectPackets([&] { Click(kReadBytes); }, reads);
        std::atomic<uint8_t>* image = chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
        // The first register, one in the middle and the last stand for the whole range, in the
        // image as well as in the grid.
        for (int reg : {0x00, 0x2A, 0x7F}) {
            const uint8_t value = static_cast<uint8_t>(reg ^ (0x5A + chip));
            EXPECT_EQ(image[reg], value) << reg;
            // Room for two digits and the terminating zero.
            char text[3];
            std::snprintf(text, sizeof text, "%02X", value);
            EXPECT_EQ(Cell(kByteGrid, reg), text) << reg;
        }
        EXPECT_EQ(Window().GetProgressPos(kProgressBar), 100);

        // 0x7E first, then all 128 with what the image holds; 0x7E goes again, as 0.
        std::vector<Bytes> writes = {B{0x8D, 0x03, slave, 0x7E, 0x00}};
        // The image is read here, before the click, so the list holds what the run ought to send.
        // Register 0x7E is expected as 0 whatever its image says, because another value would
        // select another page in the middle of the run.
        for (int reg = 0; reg < 128; ++reg)
            writes.push_back(B{0x8D, 0x03, slave, static_cast<uint8_t>(reg), reg == 0x7E ? uint8_t{0} : image[reg].load()});
        Bridge().ExpectPackets([&] { Click(kWriteBytes); }, writes);
    }
}

TEST_F(RegisterMap, ReadsAndWritesTheWordsOfEitherPageAndChip)
{
    const struct {
        int chip;
        int pageRadio;
        uint8_t page;
    } kCases[] = {{0, kPage03, 0x03}, {0, kPage08, 0x08}, {1, kPage03, 0x03}, {1, kPage08, 0x08}};
    // Two chips and two pages give four cases. The same words are expected from both pages, so a
    // mix-up of pages shows in the 0x7E packet and in the page index given to Word, not in the
    // values.
    for (const auto& c : kCases) {
        Click(c.chip == 0 ? kChip1 : kChip2);
        Click(c.pageRadio);
        const uint8_t slave = Slave(c.chip);
        std::vector<Bytes> reads = {B{0x8D, 0x03, slave, 0x7E, c.page}};
        for (int reg = 0; reg < 128; ++reg)
            reads.push_back(B{0xA7, 0x02, slave, static_cast<uint8_t>(reg)});
        // A word run ends by setting 0x7E back to 0, unlike the byte read, which has it at 0 from
        // the start.
        reads.push_back(B{0x8D, 0x03, slave, 0x7E, 0x00});
        Bridge().ExpectPackets([&] { Click(kReadWords); }, reads);
        const uint32_t word10 = 0x01000000u * (c.chip + 1) + 0x10;
        // Word takes a page index, not the page number: 0 for page 0x03 and 1 for page 0x08.
        EXPECT_EQ(Map()->Word(c.chip, c.page == 0x03 ? 0 : 1, 0x10), word10);
        EXPECT_EQ(Cell(kWordGrid, 0x10), c.chip == 0 ? "01000010" : "02000010");

        std::vector<Bytes> writes = {B{0x8D, 0x03, slave, 0x7E, c.page}};
        for (int reg = 0; reg < 128; ++reg) {
            const uint32_t w = 0x01000000u * (c.chip + 1) + reg;
            // The word is split most significant byte first: register 0x10 of chip 0 goes out as
            // 01 00 00 10.
            writes.push_back(B{0x86, 0x06, slave, static_cast<uint8_t>(reg), static_cast<uint8_t>(w >> 24),
                               static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        }
        writes.push_back(B{0x8D, 0x03, slave, 0x7E, 0x00});
        Bridge().ExpectPackets([&] { Click(kWriteWords); }, writes);
    }
}

TEST_F(RegisterMap, WriteWordsWaitsForAReadOfThatChipAndPage)
{
    // Before any read both write buttons are off, so registers that were never read cannot be
    // written to the chip.
    EXPECT_FALSE(Map()->IsItemEnabled(kWriteWords));
    EXPECT_FALSE(Map()->IsItemEnabled(kWriteBytes));
    // Reads page 0x03 of the first chip, the choice the page starts with. This one run enables the
    // byte write button as well.
    Click(kReadWords);
    EXPECT_TRUE(Map()->IsItemEnabled(kWriteWords));
    EXPECT_TRUE(Map()->IsItemEnabled(kWriteBytes));
    Click(kPage08);
    EXPECT_FALSE(Map()->IsItemEnabled(kWriteWords)) << "page 0x08 was never read";
    Click(kChip2);
    Click(kPage03);
    EXPECT_FALSE(Map()->IsItemEnabled(kWriteWords)) << "chip 2 was never read";
    Click(kChip1);
    // What has been read is remembered for each chip and page, so going back to the first choice
    // enables the button without a new read.
    EXPECT_TRUE(Map()->IsItemEnabled(kWriteWords));
}

TEST_F(RegisterMap, ABridgeThatFallsSilentStopsTheRun)
{
    // Shortens the wait for the missing answer, which the test has to sit through.
    CDeviceManager::GetInstance().SetAnswerTimeout(std::chrono::milliseconds(100));
    // A value the simulated chip does not hold in this register (0x0A ^ 0x5A is 0x50), so any
    // store by the failed read would show.
    g_RegisterImage1[0x0A] = 0x77;
    // The bridge stops answering once register 0x09 has been read (progress 7).
    auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
    // The slot runs directly inside the page's run, between two reads, so the simulator is silent
    // before the next request goes out. valueChanged comes only when the value changes, so the
    // switch is made once.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) {
        if (value == 7)
            Bridge().Sim().SetSilent(true);
    });
    Click(kReadBytes);
    // Three states of a cell side by side: 0x09 was read, 0x0A failed and shows dashes, and 0x0B
    // was never asked for and stays empty.
    EXPECT_EQ(Cell(kByteGrid, 0x09), "53");
    EXPECT_EQ(Cell(kByteGrid, 0x0A), "--");
    EXPECT_EQ(Cell(kByteGrid, 0x0B), "");
    EXPECT_EQ(g_RegisterImage1[0x0A], 0x77) << "a failed read stores nothing";
    // One packet sets 0x7E and eleven ask for registers 0x00 to 0x0A; the request that got no
    // answer is counted too.
    EXPECT_EQ(Bridge().Sim().Packets().size(), 1u + 11u) << "no read after the failed one";
    // After the failure the page must be usable again, with its run over and its read button back.
    EXPECT_TRUE(Map()->IsItemEnabled(kReadBytes));
    EXPECT_FALSE(Map()->IsRunning());
    EXPECT_EQ(State().Boxes().Texts().size(), 1u) << "the link tells of its time-out";
}

TEST_F(RegisterMap, ABrokenWordAnswerStopsTheRunAndResetsTheBank)
{
    CDeviceManager::GetInstance().SetAnswerTimeout(std::chrono::milliseconds(100));
    // Register 0x05's answer comes with a wrong length (progress 3 after register 0x04).
    auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
    // The fault is switched on from inside the run, as in the test above, so the registers up to
    // 0x04 are answered normally.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) {
        if (value == 3)
            Bridge().Sim().SetWrongLength(true);
    });
    Click(kReadWords);
    // The list ends with the request for 0x05. No packet setting 0x7E back to 0 is expected,
    // because the port is closed by then.
    std::vector<Bytes> expected = {B{0x8D, 0x03, 0x54, 0x7E, 0x03}};
    for (int reg = 0; reg <= 5; ++reg)
        expected.push_back(B{0xA7, 0x02, 0x54, static_cast<uint8_t>(reg)});
    EXPECT_EQ(Bridge().Sim().Packets(), expected);
    // The time-out closed the port; the bank reset is still made (and logged).
    EXPECT_EQ(g_RegisterImage1[0x7E], 0x00);
    // back() on an empty list would be undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find("Slave[0x54]\tAddress[0x7E]\tData[0x00]"), std::string::npos) << LogLines().back();
    EXPECT_EQ(Cell(kWordGrid, 0x04), "01000004");
    EXPECT_EQ(Cell(kWordGrid, 0x05), "--");
    // The broken answer is not stored. Although five words arrived, the page does not count as
    // loaded, and Write stays disabled so that a partly read page cannot be written back.
    EXPECT_EQ(Map()->Word(0, 0, 0x05), 0u);
    EXPECT_FALSE(Map()->IsWordPageLoaded(0, 0));
    EXPECT_FALSE(Map()->IsItemEnabled(kWriteWords));
}

TEST_F(RegisterMap, TypedCellsStoreTheirValueAndShowItFormatted)
{
    // Row 3, column 11 is register 0x2A. A typed value goes into the image only; the chip gets
    // nothing until a write run.
    Bridge().ExpectNothingSent([&] { TypeIntoCell(kByteGrid, 3, 11, "5"); });
    EXPECT_EQ(g_RegisterImage1[0x2A], 0x05);
    EXPECT_EQ(Map()->GridGetItemText(kByteGrid, 3, 11), "05");

    // The top two bits are cleared, so 7FFFFFFF becomes 3FFFFFFF. Nine digits keep their last
    // eight, and short input is padded with zeros. The order counts: \"zz\" is refused and must
    // leave the value of the case before it.
    const struct {
        const char* typed;
        const char* shown;
        uint32_t stored;
    } kCases[] = {
        {"7FFFFFFF", "3FFFFFFF", 0x3FFFFFFF},
        {"1234", "00001234", 0x00001234},
        {"123456789", "23456789", 0x23456789},
        {"zz", "23456789", 0x23456789},
    };
    for (const auto& c : kCases) {
        Bridge().ExpectNothingSent([&] { TypeIntoCell(kWordGrid, 2, 1, c.typed); });
        EXPECT_EQ(Map()->GridGetItemText(kWordGrid, 2, 1), c.shown) << c.typed;
        EXPECT_EQ(Map()->Word(0, 0, 0x10), c.stored) << c.typed;
    }
    // Checked before the byte grid gets its own bad text, so the one message here comes from the
    // \"zz\" typed into the word cell.
    EXPECT_EQ(State().Boxes().Texts(), (std::vector<std::string>{"Invalid Hexa string"}));

    // The byte grid treats bad text as the word grid does: the image keeps 05 and the cell shows
    // it again.
    TypeIntoCell(kByteGrid, 3, 11, "zz");
    EXPECT_EQ(g_RegisterImage1[0x2A], 0x05);
    EXPECT_EQ(Map()->GridGetItemText(kByteGrid, 3, 11), "05");
}

TEST_F(RegisterMap, RunsWaitWhileADownloadRuns)
{
    // The smallest download with something to send: one section holding a single data entry.
    const std::string path = State().Path("one.txt");
    std::ofstream(path) << "[Information]\nNumberOfSection=1\nNameOfSection00=Input\n[Input]\nNumberOfData=1\n"
                           "SizeOfData=01\nData00=20:01\n";
    SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, path, {}});
    // The checks below mean something only while the worker is running, so the test stops if it
    // did not start.
    ASSERT_TRUE(Window().IsWorkerRunning());
    for (int id : {kReadBytes, kReadWords, kWriteBytes, kWriteWords})
        EXPECT_FALSE(Map()->IsItemEnabled(id)) << id;
    // Handles messages until the download is over, so that the page can learn of its end.
    Window().PumpMessagesWhileBusy();
    // Only the read buttons are expected back. The write buttons still wait for a first read, as
    // they do without a download.
    EXPECT_TRUE(Map()->IsItemEnabled(kReadBytes));
    EXPECT_TRUE(Map()->IsItemEnabled(kReadWords));
}

TEST_F(RegisterMap, TheGridsShowTheirHeadersAtTheirWidths)
{
    for (int grid : {kByteGrid, kWordGrid}) {
        auto* table = qobject_cast<QTableWidget*>(Control(PageId::RegisterMap, grid));
        ASSERT_NE(table, nullptr);
        // One header row and eight rows of sixteen registers make 128; the header column brings
        // the columns to 17.
        EXPECT_EQ(table->rowCount(), 9);
        EXPECT_EQ(table->columnCount(), 17);
        EXPECT_EQ(table->columnWidth(0), 40);
        EXPECT_EQ(table->columnWidth(1), 57);
        EXPECT_EQ(table->columnWidth(16), 57);
        EXPECT_EQ(Map()->GridGetItemText(grid, 0, 1), "00");
        EXPECT_EQ(Map()->GridGetItemText(grid, 0, 16), "0F");
        EXPECT_EQ(Map()->GridGetItemText(grid, 1, 0), "00");
        // Row 8 starts at register 7 * 16 = 112, which is 0x70.
        EXPECT_EQ(Map()->GridGetItemText(grid, 8, 0), "70");
        EXPECT_EQ(Map()->GridGetItemText(grid, 1, 1), "") << "values start empty";
        EXPECT_EQ(table->item(3, 5)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    }
    EXPECT_EQ(Map()->GetItemText(kChip1), "#1");
    EXPECT_EQ(Map()->GetItemText(kChip2), "#2");
    EXPECT_TRUE(Map()->GetCheck(kChip1));
    EXPECT_TRUE(Map()->GetCheck(kPage03));
}

// Rows as tall as one and a half lines of the grid's font, as the Windows grid
// has them: all eight register rows and sixteen columns show at once, with no
// scroll bar taking room from the last column.
TEST_F(RegisterMap, EachGridShowsAllItsCellsWithoutScrolling)
{
    // Lets pending layout and show events run first, since the sizes below are final only after
    // them.
    QCoreApplication::processEvents();
    for (int grid : {kByteGrid, kWordGrid}) {
        auto* table = qobject_cast<QTableWidget*>(Control(PageId::RegisterMap, grid));
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->verticalScrollBar()->isVisible()) << grid;
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << grid;
        const QWidget* viewport = table->viewport();
        // Row 8 and column 16 are the last ones. If their far edges lie within the viewport, the
        // cells before them do too.
        EXPECT_LE(table->rowViewportPosition(8) + table->rowHeight(8), viewport->height()) << grid;
        EXPECT_LE(table->columnViewportPosition(16) + table->columnWidth(16), viewport->width()) << grid;
        // The digits still fit their rows.
        EXPECT_GE(table->rowHeight(1), table->fontMetrics().height()) << grid;
    }
}

// A word's eight digits fit a 57-pixel cell, but not inside the margins the
// style keeps for item text: the text is drawn whole and clipped at the cell,
// not cut to "3FFF...".
TEST_F(RegisterMap, AWordCellShowsAllEightDigits)
{
    // Row 1, column 16 is register 15, in the last column, where a lack of room would show first.
    TypeIntoCell(kWordGrid, 1, 16, "3FFFFFFF");
    ASSERT_EQ(Cell(kWordGrid, 15), "3FFFFFFF");
    auto* table = qobject_cast<QTableWidget*>(Control(PageId::RegisterMap, kWordGrid));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->textElideMode(), Qt::ElideNone);
    // One pixel of the column is left for the grid line.
    EXPECT_LE(table->fontMetrics().horizontalAdvance(QStringLiteral("3FFFFFFF")), table->columnWidth(16) - 1);
}

// The columns are 57 pixels wide, sized for "MS Sans Serif". Words with wide
// digits do not fit them in the faces this system has (about 61 pixels in the
// Arial-metric face for "3DDDBDDD", more in DejaVu), yet each cell must show the
// word the chip holds: every text is drawn whole within its cell.
TEST_F(RegisterMap, EveryCellDrawsItsWholeTextWithinItsWidth)
{
    const uint32_t words[] = {0x0E625DA0, 0x3DDDBDDD, 0xDDDDDDDD, 0x8B8B8B8B, 0x12345678, 0x00000001};
    for (int reg = 0; reg < 128; ++reg)
        Bridge().Sim().SetWordRegister(0, static_cast<uint8_t>(reg), words[reg % std::size(words)]);
    Click(kReadBytes);
    Click(kReadWords);
    ASSERT_EQ(Cell(kWordGrid, 1), "3DDDBDDD");

    bool wider = false;
    for (int grid : {kByteGrid, kWordGrid}) {
        SCOPED_TRACE(grid);
        auto* table = qobject_cast<QTableWidget*>(Control(PageId::RegisterMap, grid));
        ASSERT_NE(table, nullptr);
        const std::vector<RecordedText> drawn = RecordTexts(*table);
        const QPoint origin = table->viewport()->pos();
        const int gridLine = table->showGrid() ? 1 : 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QString text = table->item(row, column)->text();
                if (text.isEmpty())
                    continue;
                const int width = table->columnWidth(column) - gridLine;
                wider = wider || table->fontMetrics().horizontalAdvance(text) > width;
                const QRect cell(origin.x() + table->columnViewportPosition(column),
                                 origin.y() + table->rowViewportPosition(row), width, table->rowHeight(row) - gridLine);
                int found = 0;
                for (const RecordedText& t : drawn) {
                    const QPointF centre((t.left + t.right) / 2, (t.top + t.bottom) / 2);
                    if (!cell.contains(centre.toPoint()))
                        continue;
                    ++found;
                    EXPECT_EQ(t.text, text) << row << "," << column;
                    EXPECT_GE(t.left, cell.left() - 0.01) << text.toStdString() << " at " << row << "," << column;
                    EXPECT_LE(t.right, cell.left() + width + 0.01) << text.toStdString() << " at " << row << "," << column;
                }
                EXPECT_EQ(found, 1) << text.toStdString() << " at " << row << "," << column;
            }
        }
    }
    EXPECT_TRUE(wider) << "no word is wider than its column in this font";
}

TEST_F(RegisterMap, TheBarIsDrawnAtEachStepOfARun)
{
    // A run holds the GUI thread until it ends, so nothing but the run itself can
    // draw the bar: each step must be on screen before the next one comes.
    auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window().GetWindow()));
    QCoreApplication::processEvents();
    CPaintCounter counter(bar);
    int changes = 0;
    int paintedBeforeLastChange = -1;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int) {
        ++changes;
        paintedBeforeLastChange = counter.Paints();
    });
    Click(kReadBytes);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_GT(changes, 50);
    EXPECT_GE(paintedBeforeLastChange, changes - 1);
}

TEST_F(RegisterMap, ADownloadAskedForDuringARunIsRefused)
{
    const std::string path = State().Path("one.txt");
    std::ofstream(path) << "[Information]\nNumberOfSection=00\n";
    // Makes the slot ask only once and later proves that it did ask; otherwise the test could pass
    // with no download ever requested.
    bool asked = false;
    auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        // The request is made halfway, from inside the page's own run, so the main window has to
        // decide while the run is still on the stack.
        if (value == 50 && !asked) {
            asked = true;
            SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, path, {}});
        }
    });
    Click(kReadBytes);
    EXPECT_TRUE(asked);
    // Refused means that no worker was started and the busy flag stayed at 0, so nothing is left
    // to block a later download.
    EXPECT_FALSE(Window().IsWorkerRunning());
    EXPECT_EQ(g_DownloadBusy, 0);
    EXPECT_EQ(Window().GetItemText(1018), "Download in progress");
}

}  // namespace

// The DRC band-split pages in the real main window, reached through the DRC
// pages' "QMF" button, against the simulated bridge on a pty; designed words
// against the independent reference of tests/pages/reference.
#include "pages/ui/qmf_dlg.h"

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "dsp/coefficient_word.h"
#include "dsp/graph_plot_data.h"
#include "link/register_images.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/qmf_wf_dlg.h"
#include "platform/kpa_messages.h"
#include "res/drc_template.h"
#include "res/qmf_template.h"
#include "state/shared_state.h"
#include "tests/pages/config_parser.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace qmf_ids;

namespace {

// Indexed by chip number 0 or 1, the value is the third byte of every packet built below, so a
// packet sent to the wrong chip fails the comparison.
constexpr uint8_t kSlave[] = {0x54, 0x56};
using Words = std::vector<uint32_t>;

// The 30 words of each case of split_words.txt, by name.
std::map<std::string, Words> ReferenceWords()
{
    // KPA_SOURCE_DIR lets the test run from another working directory; when it is unset the path
    // starts at the current one.
    const char* source = std::getenv("KPA_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/pages/reference/split_words.txt");
    EXPECT_TRUE(in.is_open());
    std::map<std::string, Words> cases;
    std::string header, line;
    while (std::getline(in, header)) {
        // A record is a header line followed by one line of words. The second getline runs only
        // after a real header, so blank and '#' lines do not upset the pairing, and a header at
        // the end of the file with no words after it is dropped.
        if (header.empty() || header[0] == '#' || !std::getline(in, line))
            continue;
        Words words;
        std::istringstream fields(line);
        // The fields are read as hexadecimal, with or without a 0x prefix; a field that is no
        // number makes stoul throw.
        for (std::string w; fields >> w;)
            words.push_back(static_cast<uint32_t>(std::stoul(w, nullptr, 16)));
        // ASSERT_EQ cannot be used in a function that returns a value, so a record of the wrong
        // length is reported and still stored.
        EXPECT_EQ(words.size(), 30u) << header;
        // The key is the header up to its first space, or the whole header if it has none. A
        // repeated name replaces the earlier record.
        cases[header.substr(0, header.find(' '))] = words;
    }
    return cases;
}

// A one-byte register write: the second byte counts the bytes that follow it, here slave, register
// and value.
Bytes W(uint8_t slave, uint8_t reg, uint8_t value)
{
    return {0x8D, 0x03, slave, reg, value};
}

// "Apply": 0x33 and 0x7E to 3, the words of 0x32-0x4F, both back to 0.
std::vector<Bytes> ApplyFrame(uint8_t slave, const Words& words)
{
    // The tests compare this list packet by packet, so the order counts as much as the contents:
    // both registers are set before the first word goes out.
    std::vector<Bytes> frame{W(slave, 0x33, 3), W(slave, 0x7E, 3)};
    for (size_t w = 0; w < words.size(); ++w) {
        const uint32_t v = words[w];
        // Word w goes to register 0x32 + w, most significant byte first. Word 29 lands on 0x32 +
        // 0x1D = 0x4F, and a word 0x11000000 is sent as 11 00 00 00.
        frame.push_back({0x86, 0x06, slave, static_cast<uint8_t>(0x32 + w), static_cast<uint8_t>(v >> 24),
                         static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    // The two registers are released in the reverse order of their setting, 0x7E first.
    frame.push_back(W(slave, 0x7E, 0));
    frame.push_back(W(slave, 0x33, 0));
    return frame;
}

// The 30 words are six sections of five. With one as the first word of a section and zero for the
// other four, the section's output equals its input.
Words PassThrough()
{
    Words words;
    for (int w = 0; w < 30; ++w)
        words.push_back(w % 5 == 0 ? kCoefficientOne : kCoefficientZero);
    return words;
}

// Flattens the set in the order in which the words are sent: filter w / 10, section (w / 5) % 2,
// coefficient w % 5. Word 27, for example, is filter 2, section 1, coefficient 2.
Words WordsOf(const SplitFilterSet& set)
{
    Words words;
    for (int w = 0; w < 30; ++w)
        words.push_back(set[w / 10][(w / 5) % 2][w % 5]);
    return words;
}

// Drives the band-split page of either chip as a user would. A test usually calls OpenSplit first,
// types or drags, and then compares the page's designed words, its plot and the bridge's packets
// with the reference. The helpers take the chip number and turn it into the page and the control
// id, so one test body can serve both chips.
class QmfPage : public MainWindowFixture {
protected:
    static PageId PageOf(int chip) { return chip == 0 ? PageId::QMF : PageId::QMFWF; }
    CQMFDlg* Qmf(int chip) { return Page<CQMFDlg>(PageOf(chip)); }
    // Controls of chip 1's pages have the ids of chip 0's plus 4000. The rule holds for the DRC
    // pages too, which is why OpenSplit uses it with drc_ids.
    static int Id(int chip, int id) { return chip == 0 ? id : id + 4000; }
    // The DRC tab, the band mode chosen on the chip's DRC page, then its "QMF".
    void OpenSplit(int chip, int mode)
    {
        // The flag is set before any tab is changed, so that the DRC tab opened below is built
        // with it already in place.
        g_TwoChipMode = chip == 1 ? 1 : 0;
        // From another tab, so that the DRC tab builds its pages afresh.
        ShowTab(0, 0);
        ShowTab(0, 3);
        DeliverPosted();
        const PageId drc = chip == 0 ? PageId::DRC : PageId::DRCWF;
        // Relies on the band buttons having consecutive ids, counted from kBandOff: mode 2 is
        // kBandOff + 2.
        Click(drc, Id(chip, drc_ids::kBandOff + mode));
        Click(drc, Id(chip, drc_ids::kQmf));
        DeliverPosted();
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(Qmf(chip)->IsWindowVisible());
        ASSERT_EQ(Qmf(chip)->m_nBandMode, mode);
        // The graph window comes up over the main window; the user clicks back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Qmf(chip)->m_Graph.GetWindow()));
        // Activation is asynchronous. Keys sent while the graph window was still the active one
        // could miss the edit they are meant for, so the wait comes before the helper returns.
        QWidget* main = Window().GetWindow();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }));
    }
    void Type(int chip, int id, const std::string& text) { TypeInto(PageOf(chip), Id(chip, id), text); }
    // Gives a reference to the page's own plot data, so a call made after an edit sees the redrawn
    // curves and markers.
    GraphPlotData& Plot(int chip) { return Qmf(chip)->m_Graph.GetPlot(); }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        // Binary mode keeps each \r\n as written. The temporary stream is closed at the end of
        // this statement, so the file is complete before its path is handed to a loader.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Every word packet of the traffic holds stable sections.
    static void ExpectStableWords(const std::vector<Bytes>& packets)
    {
        Words words;
        for (const Bytes& p : packets) {
            // Word packets are told by their first byte; the register writes around them begin
            // with 0x8D and are passed over. Bytes 4 to 7 are joined again in the order ApplyFrame
            // splits them.
            if (p[0] == 0x86)
                words.push_back(uint32_t{p[4]} << 24 | uint32_t{p[5]} << 16 | uint32_t{p[6]} << 8 | p[7]);
        }
        // Takes five words at a time; the bound keeps a last, incomplete group from being read
        // past its end.
        for (size_t s = 0; s + 5 <= words.size(); s += 5) {
            const BiquadWords section{words[s], words[s + 1], words[s + 2], words[s + 3], words[s + 4]};
            EXPECT_TRUE(IsStableBiquad(section)) << "section " << s / 5;
        }
    }

    // GoogleTest makes a new fixture object for each test, so the file is read again each time.
    // Tests look cases up with at(), which throws on a misspelt name instead of comparing with an
    // empty set.
    const std::map<std::string, Words> m_reference = ReferenceWords();
};

TEST_F(QmfPage, StartsHiddenAtTwentyHertzWithPassThroughWords)
{
    CQMFDlg* page = Qmf(0);
    ASSERT_TRUE(page->HasWindow());
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_FALSE(page->m_Graph.IsWindowVisible());
    EXPECT_EQ(page->GetItemText(kFrequency), "20");
    EXPECT_EQ(page->GetItemText(kSubFrequency), "20");
    EXPECT_EQ(page->GetItemText(kInput), "0");
    // The slider runs backwards: its position is 20000 minus the frequency, so 20 Hz stands at
    // 19980. The later tests use the same sum.
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 19980);
    EXPECT_EQ(page->GetSliderPos(kSubFrequencySlider), 19980);
    // The order list is hidden but still holds a selection, and the design uses it: index 1 is
    // third order, index 0 first order.
    EXPECT_EQ(page->ComboGetCurSel(kOrder), 1);
    EXPECT_FALSE(page->IsItemShown(kOrder));
    EXPECT_EQ(WordsOf(*page->m_pDesignedWords), PassThrough());
    EXPECT_EQ(page->m_Graph.m_nOwnerIndex, 0);
    EXPECT_EQ(Qmf(1)->m_Graph.m_nOwnerIndex, 1);
    EXPECT_TRUE(Qmf(1)->m_Graph.m_bBandSplit);
}

TEST_F(QmfPage, ShownOverTheDrcTabWithItsGraphAtTheMainWindow)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    EXPECT_FALSE(Page<CDRCDlg>(PageId::DRC)->IsWindowVisible());
    EXPECT_TRUE(page->m_Graph.IsWindowVisible());
    // The main window's position is read rather than assumed, since the window system decides
    // where it appears. The graph is expected 20 to the right of it and 82 below.
    const WindowRect frame = Window().GetWindowRect();
    EXPECT_EQ(page->m_Graph.GetWindowRect().x, frame.x + 20);
    EXPECT_EQ(page->m_Graph.GetWindowRect().y, frame.y + 82);
    // Mode 2 has a single split frequency, so the Sub FC edit is disabled while the order list
    // stays enabled.
    EXPECT_TRUE(page->IsItemEnabled(kOrder));
    EXPECT_FALSE(page->IsItemEnabled(kSubFrequency));
    // The graph follows the main window.
    Window().GetWindow()->move(frame.x + 30, frame.y + 40);
    QCoreApplication::processEvents();
    const WindowRect moved = Window().GetWindowRect();
    // Had the window not moved, the two checks after this one would pass without showing that the
    // graph follows it.
    ASSERT_NE(moved.x, frame.x);
    EXPECT_EQ(page->m_Graph.GetWindowRect().x, moved.x + 20);
    EXPECT_EQ(page->m_Graph.GetWindowRect().y, moved.y + 82);
    // The DRC tab again: the DRC page comes back, the band split goes.
    ShowTab(0, 3);
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_FALSE(page->m_Graph.IsWindowVisible());
    EXPECT_TRUE(Page<CDRCDlg>(PageId::DRC)->IsWindowVisible());
}

TEST_F(QmfPage, DesignedWordsOfBothModesMatchTheReference)
{
    struct Case {
        int chip;
        int mode;
        const char* fc;
        const char* sub;
        const char* reference;
    };
    // The two cases cover both chips and both band modes. A null sub frequency marks the two-band
    // case, where that edit is disabled.
    const Case cases[] = {{0, 2, "1000", nullptr, "two_band_1000"}, {1, 3, "2000", "200", "three_band_2000_200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        OpenSplit(c.chip, c.mode);
        // Typing a frequency only redesigns the words and redraws; the chip gets nothing until
        // Apply is clicked.
        Bridge().ExpectNothingSent([&] {
            Type(c.chip, kFrequency, c.fc);
            if (c.sub)
                Type(c.chip, kSubFrequency, c.sub);
        });
        EXPECT_EQ(WordsOf(*Qmf(c.chip)->m_pDesignedWords), m_reference.at(c.reference));
        // The same reference words are checked twice, once in the page and once on the wire, so an
        // error in the design can be told from an error in the sending.
        Bridge().ExpectPackets([&] { Click(PageOf(c.chip), Id(c.chip, kApply)); },
                               ApplyFrame(kSlave[c.chip], m_reference.at(c.reference)));
    }
}

TEST_F(QmfPage, EnterAndFocusLossApplyTheTypedFrequency)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    QWidget* edit = Control(PageId::QMF, kFrequency);
    // The edit still holds \"20\". With the cursor moved to the end, the typed 0 is appended and
    // the x is refused, which makes 200.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "0x");   // the edit takes digits only: 200
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(page->GetItemText(kFrequency), "200");
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 19800);
    // 65 + 4 * 40 at the graph point of 200 Hz.
    EXPECT_EQ(Plot(0).markers[0].x, 225);
    // A typed frequency is limited to 50000. The slider cannot follow it there, as 20000 - 50000
    // is negative, so it stops at 0, while the marker goes to 609 = 65 + 4 * 136.
    Type(0, kFrequency, "60000");
    EXPECT_EQ(page->GetItemText(kFrequency), "50000");
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 0);
    EXPECT_EQ(Plot(0).markers[0].x, 609);
    // For a typed 0 the slider stops at 19990, which stands for 10 Hz, and the marker's x becomes
    // 0, left of the 65 where graph point 0 lies.
    Type(0, kFrequency, "0");
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 19990);
    EXPECT_EQ(Plot(0).markers[0].x, 0);
    // Both sections of the first filter must stay stable at this limit, and the second one must
    // not have fallen back to pass-through.
    for (const BiquadWords& section : (*page->m_pDesignedWords)[0])
        EXPECT_TRUE(IsStableBiquad(section));
    EXPECT_NE((*page->m_pDesignedWords)[0][1], kUnityBiquadWords) << "still third-order at the lowest frequency";
}

TEST_F(QmfPage, TheHiddenOrderListRedesignsAsFirstOrder)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    Type(0, kFrequency, "1000");
    // The list is shown for this test so that it can take the key press; Up then moves it from
    // index 1 to index 0.
    page->ShowItem(kOrder, true);
    Press(PageId::QMF, kOrder, Qt::Key_Up);
    ASSERT_EQ(page->ComboGetCurSel(kOrder), 0);
    // Order 1: the first-order sections alone, the second sections pass through.
    const Words& third = m_reference.at("two_band_1000");
    Words expected = PassThrough();
    // Copies words 0-4 and 10-14, the first sections of filters 0 and 1. The other words, filter 2
    // among them, keep their pass-through values.
    for (int filter : {0, 1})
        std::copy(third.begin() + 10 * filter, third.begin() + 10 * filter + 5, expected.begin() + 10 * filter);
    EXPECT_EQ(WordsOf(*page->m_pDesignedWords), expected);
    const std::string path = State().Path("order.txt");
    ASSERT_TRUE(page->WriteSettingsSection(path));
    // Order is the last key the page writes, hence back(). The literal is split before the 0
    // because a \x escape takes in every hexadecimal digit that follows it.
    EXPECT_EQ(ConfigParserLines(path).back(), "DRC\x1fOrder\x1f" "0");
}

TEST_F(QmfPage, SlidersSelectTheirMarkerAndFollowTheThumb)
{
    OpenSplit(0, 3);
    CQMFDlg* page = Qmf(0);
    Press(PageId::QMF, kSubFrequencySlider, Qt::Key_Up);
    EXPECT_EQ(page->m_nSelectedEdit, kSubFrequency);
    EXPECT_EQ(Plot(0).selectedMarker, 1);
    const int position = page->GetSliderPos(kSubFrequencySlider);
    // The size of a key step is not fixed here. The test asks only that the thumb moved and that
    // the edit shows 20000 minus the new position.
    EXPECT_NE(position, 19980);
    EXPECT_EQ(page->GetItemText(kSubFrequency), std::to_string(20000 - position));
    // The selected edit is marked by a background in its style sheet, so exactly one of the two
    // edits may have one at a time.
    EXPECT_NE(Control(PageId::QMF, kSubFrequency)->styleSheet().indexOf("background"), -1);
    EXPECT_EQ(Control(PageId::QMF, kFrequency)->styleSheet().indexOf("background"), -1);
    Press(PageId::QMF, kFrequencySlider, Qt::Key_PageDown);
    EXPECT_EQ(page->m_nSelectedEdit, kFrequency);
    EXPECT_EQ(page->GetItemText(kFrequency), std::to_string(20000 - page->GetSliderPos(kFrequencySlider)));
    EXPECT_EQ(Control(PageId::QMF, kSubFrequency)->styleSheet().indexOf("background"), -1);
    // A middle-button press puts the thumb where it is pressed, on the Sub FC marker.
    QWidget* sub = Control(PageId::QMF, kSubFrequencySlider);
    const int before = page->GetSliderPos(kSubFrequencySlider);
    // The thumb is still near the 19980 end after one key press, so a press at the middle of the
    // slider must change its position.
    QTest::mousePress(sub, Qt::MiddleButton, Qt::NoModifier, QPoint(sub->width() / 2, sub->height() / 2));
    QTest::mouseRelease(sub, Qt::MiddleButton, Qt::NoModifier, QPoint(sub->width() / 2, sub->height() / 2));
    EXPECT_EQ(page->m_nSelectedEdit, kSubFrequency);
    EXPECT_NE(page->GetSliderPos(kSubFrequencySlider), before);
    EXPECT_EQ(page->GetItemText(kSubFrequency), std::to_string(20000 - page->GetSliderPos(kSubFrequencySlider)));
}

TEST_F(QmfPage, LoaderTableNeverSendsAWordOutOfRange)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    struct Case {
        const char* file;
        const char* reference;   // the words sent, or none
        int mode;
        const char* fcText;
    };
    // Modes 2 and 3 send words even for frequencies outside the slider's range; modes 0 and 1 send
    // none and leave pass-through words. Mode=10 must not be read as mode 1 from its first digit:
    // like \"garbage\" it ends as mode 0.
    const Case cases[] = {
        {"[DRC]\r\nMode=2 % 2 Band\r\nFrequency=70000\r\n", "two_band_70000", 2, "70000"},
        {"[DRC]\r\nMode=3 % 3 Band\r\nFrequency=0\r\nSubFrequency=0\r\n", "three_band_0_0", 3, "0"},
        {"[DRC]\r\nMode=0 % OFF\r\nFrequency=1000\r\n", nullptr, 0, nullptr},
        {"[DRC]\r\nMode=1 % 1 Band\r\n", nullptr, 1, nullptr},
        {"[DRC]\r\nMode=10\r\nFrequency=1000\r\n", nullptr, 0, nullptr},
        {"[DRC]\r\nMode=garbage\r\n", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A coefficient file's words before: the loader replaces them.
        page->UpdateGraph(true);
        const std::string path = WriteFile("load.txt", c.file);
        if (c.reference) {
            // The packets are kept so that they can be checked twice, against the reference and
            // for stability, which would still catch a reference that was itself unstable.
            const std::vector<Bytes> sent = Bridge().Expect([&] { page->LoadSettingsSection(path); }).packets;
            EXPECT_EQ(sent, ApplyFrame(0x54, m_reference.at(c.reference)));
            ExpectStableWords(sent);
            EXPECT_EQ(page->GetItemText(kFrequency), c.fcText);
        } else {
            Bridge().ExpectNothingSent([&] { page->LoadSettingsSection(path); });
            EXPECT_EQ(WordsOf(*page->m_pDesignedWords), PassThrough());
        }
        // The from-file mark is cleared by each load in the table, also by those that send
        // nothing; otherwise later edits would not redesign the words.
        EXPECT_EQ(page->m_bWordsFromFile, 0);
        EXPECT_EQ(page->m_nBandMode, c.mode);
    }
    // 70000 is shown as read; the slider and the marker stay in their ranges.
    page->LoadSettingsSection(WriteFile("high.txt", "[DRC]\r\nMode=2 % 2 Band\r\nFrequency=70000\r\n"));
    // 20000 - 70000 is negative, so the slider rests at 0, and the marker takes the same x as for
    // 50000 Hz in the typing test.
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 0);
    EXPECT_EQ(Plot(0).markers[0].x, 609);
}

TEST_F(QmfPage, TheDownloadWorkerLoadsThroughTheGuiThread)
{
    const std::string path = WriteFile("load.txt", "[DRC]\r\nMode=2 % 2 Band\r\nFrequency=1000\r\n");
    // Written by the worker and read by the GUI thread, so it has to be atomic.
    std::atomic<bool> done{false};
    Bridge().ExpectPackets(
        [&] {
            std::thread worker([&] {
                Qmf(0)->LoadSettingsSection(path);
                done = true;
            });
            // qWaitFor keeps the event loop running, so the GUI thread can do work the worker
            // hands to it. Joining straight away would block that loop, and a worker waiting for
            // the GUI thread would never finish.
            EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
            worker.join();
        },
        ApplyFrame(0x54, m_reference.at("two_band_1000")));
    EXPECT_EQ(Qmf(0)->GetItemText(kFrequency), "1000");
}

TEST_F(QmfPage, ALoadWithoutAPrintableModeKeepsTheWords)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    Type(0, kFrequency, "1000");
    // Marks the current words as coming from a file, so the checks below can tell whether a
    // rejected load clears that mark.
    page->UpdateGraph(true);
    // The first text puts a control character before the mode digit, the second has no Mode key.
    // In both the whole section is ignored, so the frequency of 500 must not reach the edit
    // either.
    for (const char* text : {"[DRC]\r\nMode=\x02" "2\r\nFrequency=500\r\n", "[DRC]\r\nFrequency=500\r\n"}) {
        const std::string path = WriteFile("bad.txt", text);
        Bridge().ExpectNothingSent([&] { page->LoadSettingsSection(path); });
        EXPECT_EQ(WordsOf(*page->m_pDesignedWords), m_reference.at("two_band_1000"));
        EXPECT_EQ(page->m_bWordsFromFile, 1);
        EXPECT_EQ(page->GetItemText(kFrequency), "1000");
    }
}

TEST_F(QmfPage, WordsFromAFileStayUntilAMarkerIsDragged)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    Type(0, kFrequency, "1000");
    page->UpdateGraph(true);
    // The order of these steps matters: the words are designed for 1000 Hz, then marked as a
    // file's. Typing 4000 after that changes the edit, but the words stay those of 1000 Hz.
    Type(0, kFrequency, "4000");
    EXPECT_EQ(WordsOf(*page->m_pDesignedWords), m_reference.at("two_band_1000"));
    EXPECT_EQ(page->GetItemText(kFrequency), "4000");
    // The graph reports the drag of the selected marker to the main window.
    page->OnSetFocusFrequency();
    KpaMessage drag;
    drag.message = WM_KPA_GRAPH_MARKER_DRAG;
    drag.wParam = 2;
    drag.payload = KpaPoint{65 + 4 * 68, 0};   // point 68, 1000 Hz
    Bridge().ExpectNothingSent([&] { SendKpaMessage(&Window(), drag); });
    // The drag gives up the file's words, so the design follows the frequency again. Graph x 337
    // is point 68, which sets 1000 Hz and the slider to 20000 - 1000.
    EXPECT_EQ(page->m_bWordsFromFile, 0);
    EXPECT_EQ(page->GetItemText(kFrequency), "1000");
    EXPECT_EQ(page->GetSliderPos(kFrequencySlider), 19000);
    EXPECT_EQ(WordsOf(*page->m_pDesignedWords), m_reference.at("two_band_1000"));
    // Far right: the slider's top frequency, 20000 Hz.
    drag.payload = KpaPoint{700, 0};
    SendKpaMessage(&Window(), drag);
    // The drag goes no higher than slider position 0, whereas a typed frequency may reach 50000.
    EXPECT_EQ(page->GetItemText(kFrequency), "20000");
    // A click on marker 1 selects the Sub FC edit.
    SendKpaMessage(&Window(), WM_KPA_GRAPH_MARKER_SELECT, 2, 1);
    EXPECT_EQ(page->m_nSelectedEdit, kSubFrequency);
}

TEST_F(QmfPage, InputLevelFilterAndEstimatePoints)
{
    OpenSplit(0, 2);
    CQMFDlg* page = Qmf(0);
    Type(0, kFrequency, "1000");
    // Reads curve 7 from the plot at each call, so it shows the state after the latest redraw.
    const auto estimate = [&] { return Plot(0).curves[7]; };
    const auto before = estimate();
    EXPECT_NE(before[0], kGraphNoValue);
    // The input level takes a minus sign and digits, so the trailing a is refused. Enter then
    // applies the level and moves the estimate.
    Type(0, kInput, "-6a");
    EXPECT_EQ(page->GetItemText(kInput), "-6");
    Press(PageId::QMF, kInput, Qt::Key_Return);
    EXPECT_NE(estimate()[0], before[0]);
    // With a level this far out, every point of the estimate curve must be without a value rather
    // than drawn at some limit.
    Type(0, kInput, "99999");
    Press(PageId::QMF, kInput, Qt::Key_Return);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        EXPECT_EQ(estimate()[i], kGraphNoValue) << i;
}

TEST_F(QmfPage, ReadbackCurvesOnlyWhenAsked)
{
    OpenSplit(0, 3);
    CQMFDlg* page = Qmf(0);
    Type(0, kFrequency, "2000");
    // These four curves come from the read-back words and stay empty while the check box is off,
    // even though typing the frequency has just redrawn the plot.
    for (int curve : {8, 11, 12, 13})
        EXPECT_EQ(Plot(0).curves[curve][0], kGraphNoValue) << curve;
    Click(PageId::QMF, kShowReadback);
    EXPECT_EQ(page->m_bShowReadback, 1);
    // The read-back words are pass-through: every band at 0 dB, the low band
    // (pass-through minus pass-through) without a level.
    EXPECT_EQ(Plot(0).curves[11][60], 0);
    EXPECT_EQ(Plot(0).curves[12][60], 0);
    EXPECT_EQ(Plot(0).curves[8][60], kGraphNoValue);
    EXPECT_NE(Plot(0).curves[13][60], kGraphNoValue);
    // The second click must clear the curves again, not merely stop updating them.
    Click(PageId::QMF, kShowReadback);
    EXPECT_EQ(Plot(0).curves[11][60], kGraphNoValue);
}

TEST_F(QmfPage, EveryRedrawAsksForTheTwoWayView)
{
    for (int chip : {0, 1}) {
        OpenSplit(chip, 2);
        // The tap takes the main window's place only while the text is typed, so it records just
        // the messages of that edit.
        CMessageTap tap(&Window());
        Qmf(chip)->SetMainWindow(&tap);
        Type(chip, kFrequency, "3000");
        // The real window is put back before the ASSERT below, which can leave the test at once;
        // the page would otherwise keep a pointer to a tap that no longer exists.
        Qmf(chip)->SetMainWindow(&Window());
        const std::vector<KpaMessage> commands = tap.Of(WM_KPA_MAIN_COMMAND);
        // Without this check an empty list would let the loop pass without testing a single
        // command.
        ASSERT_FALSE(commands.empty());
        for (const KpaMessage& m : commands) {
            EXPECT_EQ(m.wParam, KPA_CMD_UPDATE_TWO_WAY);
            EXPECT_EQ(m.lParam, chip == 0 ? 2 : 5);
        }
    }
}

TEST_F(QmfPage, SettingsKeysAndSplitRecords)
{
    OpenSplit(1, 3);
    Type(1, kFrequency, "2000");
    Type(1, kSubFrequency, "200");
    const std::string path = State().Path("status.txt");
    // Both pages write to the same file, chip 1 first, and the expected lines show that the second
    // call keeps what the first one wrote.
    ASSERT_TRUE(Qmf(1)->WriteSettingsSection(path));
    ASSERT_TRUE(Qmf(0)->WriteSettingsSection(path));
    EXPECT_EQ(ConfigParserLines(path),
              (std::vector<std::string>{"DRC #2\x1f" "Frequency\x1f" "2000", "DRC #2\x1fSubFrequency\x1f" "200",
                                        "DRC #2\x1fOrder\x1f" "1", "DRC\x1f" "Frequency\x1f" "20",
                                        "DRC\x1fSubFrequency\x1f" "20", "DRC\x1fOrder\x1f" "1"}));
    BandSplitSettings record;
    Qmf(1)->GetSplitSettings(record);
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.frequency, 2000);
    EXPECT_EQ(record.subFrequency, 200);
    // The record holds the filter order itself, 3, whereas the settings file holds the list index,
    // 1.
    EXPECT_EQ(record.order, 3);
    // The record points at the page's own words and does not own them, so it may be used only
    // while that page and its word set exist.
    EXPECT_EQ(record.words, Qmf(1)->m_pDesignedWords.get());
    // Applied to chip 1's page: the same words, nothing sent.
    Bridge().ExpectNothingSent([&] { Qmf(0)->SetSplitSettings(record); });
    EXPECT_EQ(Qmf(0)->m_nBandMode, 3);
    EXPECT_EQ(Qmf(0)->GetSliderPos(kSubFrequencySlider), 19800);
    // Chip 0's page was at 20 Hz before, so a match with the three-band reference shows that the
    // record's settings took effect.
    EXPECT_EQ(WordsOf(*Qmf(0)->m_pDesignedWords), m_reference.at("three_band_2000_200"));
    // The one-chip form reads section "DRC".
    const std::string one = WriteFile("one.txt", "[DRC]\r\nMode=2 % 2 Band\r\nFrequency=1000\r\n");
    Bridge().ExpectPackets([&] { Page<CQMFWFDlg>(PageId::QMFWF)->LoadSingleChipSection(one); },
                           ApplyFrame(0x56, m_reference.at("two_band_1000")));
}

TEST_F(QmfPage, TheSpecBlocksOfBothChips)
{
    // AppendDrcSpec is given tune.txt but adds to tune_Spec.txt beside it, which is created here
    // with a first heading.
    const std::string script = WriteFile("tune_Spec.txt", "========= Audio EQ ===========\r\n");
    ASSERT_TRUE(Qmf(0)->AppendDrcSpec(State().Path("tune.txt")));
    ASSERT_TRUE(Qmf(1)->AppendDrcSpec(State().Path("tune.txt")));
    std::ifstream in(script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search text covers the heading and the first two numbered lines, so it also fixes their
    // order: 0x7E is set before the first word goes to 0x32.
    const size_t drc = text.find("============ DRC =============\r\n  0\t\t0x7E\t\t0x03\r\n  1\t\t0x32\t\t0x11000000\r\n");
    const size_t wf = text.find("============ DRC WF =============\r\n");
    EXPECT_NE(drc, std::string::npos);
    EXPECT_NE(wf, std::string::npos);
    EXPECT_LT(drc, wf);
    EXPECT_NE(text.find("========== RS DRC WF ============\r\n"), std::string::npos);
}

}  // namespace

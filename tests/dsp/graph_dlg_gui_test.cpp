/*
 * Drives the graph window through real Qt widgets and checks the pixels it draws and the messages
 * its owner receives. Tests write curves and markers into the model from GetPlot as heights above
 * the zero line, and these appear at y = zero line - height. The model is filled after
 * InitEQGraph, because that call empties it. Input travels the other way: mouse and key events
 * become messages that RecordingOwner stores. The model belongs to CGraphDlg and not to its
 * window, so it stays usable once the window is gone.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "dsp/frequency_table.h"
#include "dsp/graph_style.h"
#include "dsp/ui/graph_dlg.h"
#include "dsp/ui/qt_graph_canvas.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

// Keeps a copy of each message and can run a callback from inside the delivery, which lets a test
// act while the graph is still handling an event.
class RecordingOwner : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        // Stored before the callback runs, so the message is on record even if the callback
        // destroys the window.
        messages.push_back(msg);
        if (onMessage)
            onMessage(msg);
        return 0;
    }
    std::vector<KpaMessage> messages;
    std::function<void(const KpaMessage&)> onMessage;
};

// COLORREF keeps red in the low byte, the reverse of Qt's order: 0xFF0000 becomes QColor(0, 0,
// 255), which is blue.
QColor Rgb(GraphColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Pure blue has a grey value of 39 and counts as dark, while pure red has 87 and does not. Keep
// blue curves off a row whose dark pixels must come from grid lines.
bool IsDark(QRgb p)
{
    return qGray(p) < 80;
}

// The size-0 EQ graph in its 896 x 370 window: zero line at y 158.
constexpr int kEqZero = 348 - 19 * 10;
// The band-split graph: zero line (0 dB) at y 48.
constexpr int kQmfZero = 290 - 22 * 11;

int EqX(int line)
{
    return (8000 + 575 * line) / 100;
}

// Builds the event by hand so that a test can set held buttons, modifiers and a global position
// that disagrees with the local one. Delivery is synchronous, so any message sent during handling
// is recorded on return.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint global = {})
{
    // A null point means that no global position was given, so (0, 0) cannot be passed as a real
    // one.
    if (global.isNull())
        global = w->mapToGlobal(pos);
    QMouseEvent ev(type, QPointF(pos), QPointF(global), button, buttons, modifiers);
    QApplication::sendEvent(w, &ev);
}

class GraphDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(&m_owner));
        // The pixel positions in the tests assume this size.
        window()->resize(896, 370);
    }
    QWidget* window() { return m_dlg.GetWindow(); }
    // grab paints the widget even when it is not shown. The fixed format gives opaque pixels that
    // compare directly with QColor values.
    QImage Render() { return window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Hands over the messages so far and starts a new list, so each check sees just what came
    // after the previous call.
    std::vector<KpaMessage> Take()
    {
        auto out = std::move(m_owner.messages);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        m_owner.messages.clear();
        return out;
    }

    // Members are destroyed in reverse order: the graph first, then the owner it points to, and
    // this scope last.
    CQtProgramStateScope m_state;
    RecordingOwner m_owner;  // outlives the graph
    CGraphDlg m_dlg;
};

}  // namespace

TEST_F(GraphDlgTest, RendersGridCurveAndSelectedMarker)
{
    m_dlg.InitEQGraph(0);
    GraphPlotData& plot = m_dlg.GetPlot();
    // The curve lies at y = 158 - 40 = 118, clear of the zero line whose dark pixels are counted
    // below.
    plot.curves[4].fill(40);             // curve 4: blue, 40 px above zero
    plot.markers[0] = {300, 60};
    plot.markers[1] = {500, 60};
    plot.selectedMarker = 0;
    window()->show();
    const QImage img = Render();
    ASSERT_EQ(img.size(), QSize(896, 370));

    // Frame grey outside the plot, white inside.
    EXPECT_EQ(QColor(img.pixel(5, 200)), Rgb(0xF0F0F0));
    // Column 97 is between vertical grid lines, so the background shows there.
    EXPECT_EQ(QColor(img.pixel(EqX(3), 200)), Rgb(0xFFFFFF));

    // The dotted zero line runs across the plot; a row between grid lines
    // crosses only the vertical lines.
    int onZero = 0;
    int between = 0;
    // The range covers 862 columns. A dotted line darkens only part of them, hence a lower bound
    // instead of a full count.
    for (int x = 18; x < 880; ++x) {
        onZero += IsDark(img.pixel(x, kEqZero)) ? 1 : 0;
        between += IsDark(img.pixel(x, kEqZero + 2)) ? 1 : 0;
    }
    EXPECT_GT(onZero, 200);
    EXPECT_LT(between, 60);

    // Curve 4 between grid columns, in COLORREF 0xFF0000 (blue).
    EXPECT_EQ(QColor(img.pixel(EqX(3), kEqZero - 40)), Rgb(0xFF0000));
    // Two pixels above the curve the background must be back, which limits the thickness of the
    // line.
    EXPECT_EQ(QColor(img.pixel(EqX(3), kEqZero - 42)), Rgb(0xFFFFFF));

    // Selected marker filled red; the other one white inside a red ring.
    EXPECT_EQ(QColor(img.pixel(300, kEqZero - 60)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(500, kEqZero - 60)), QColor(255, 255, 255));
    // Counting red pixels in a 9 by 9 square tests for a ring without fixing its exact
    // anti-aliased or stepped shape.
    int ring = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            ring += QColor(img.pixel(500 + dx, kEqZero - 60 + dy)) == QColor(255, 0, 0) ? 1 : 0;
    EXPECT_GT(ring, 8);

    // Moving the selection repaints the highlight elsewhere.
    plot.selectedMarker = 1;
    m_dlg.RedrawWindow();
    const QImage after = Render();
    EXPECT_EQ(QColor(after.pixel(300, kEqZero - 60)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(after.pixel(500, kEqZero - 60)), QColor(255, 0, 0));
}

TEST_F(GraphDlgTest, FarCurveEndsDrawTheirVisiblePart)
{
    m_dlg.InitEQGraph(0);
    auto& curve = m_dlg.GetPlot().curves[4];
    // A flat curve at zero gives both special points ordinary neighbours, so each spike must come
    // back to the zero line.
    curve.fill(0);
    curve[2] = INT32_MAX;      // some 2^31 pixels above the top: drawn uncut
    curve[6] = kGraphNoValue;  // drawn as a drop onto the bottom edge
    const QImage img = Render();
    // From point 1 up to point 2 the line is all but vertical at x of line 2.
    EXPECT_EQ(QColor(img.pixel(EqX(2), 100)), Rgb(0xFF0000));
    EXPECT_EQ(QColor(img.pixel(EqX(2), 20)), Rgb(0xFF0000));
    // Into and out of the missing point 6: straight down at lines 6 and 8.
    EXPECT_EQ(QColor(img.pixel(EqX(6), 300)), Rgb(0xFF0000));
    EXPECT_EQ(QColor(img.pixel(EqX(8), 300)), Rgb(0xFF0000));
    EXPECT_EQ(QColor(img.pixel(EqX(7), 300)), Rgb(0xFFFFFF));
    EXPECT_EQ(QColor(img.pixel(EqX(10), kEqZero)), Rgb(0xFF0000));
}

TEST_F(GraphDlgTest, InitGraphTakesSettingsAndEmptiesTheModel)
{
    auto layout = std::make_unique<GraphPlotData>();
    layout->xLineCount = 3;
    layout->yLineCount = 4;
    layout->yLines[2] = {200, 3, "0"};
    layout->zeroLine = 2;
    // The old model is given a curve value, a marker and a selection, so the checks after
    // InitGraph can tell emptying from never having been set.
    m_dlg.GetPlot().curves[7][0] = 5;
    m_dlg.GetPlot().markers[2] = {1, 1};
    m_dlg.GetPlot().selectedMarker = 2;

    EXPECT_EQ(m_dlg.InitGraph(GraphSettings{0x00FFFF, 20}, *layout), 2);
    // The margin of 20 is taken off every side of the 896 x 370 window, which leaves 20 to 876
    // across and 20 to 350 down.
    const GraphRect rc = m_dlg.GetPlotRect();
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right, 896 - 20);
    EXPECT_EQ(rc.bottom, 370 - 20);
    EXPECT_EQ(m_dlg.GetBackground(), 0x00FFFFu);
    EXPECT_EQ(m_dlg.GetPlot().curves[7][0], kGraphNoValue);
    EXPECT_FALSE(m_dlg.GetPlot().markers[2].IsSet());
    EXPECT_EQ(m_dlg.GetPlot().selectedMarker, kGraphNoSelection);
    EXPECT_EQ(m_dlg.GetPlot().yLineCount, 4);

    // The plot area takes the background colour (yellow as COLORREF 0x00FFFF).
    const QImage img = Render();
    // One pixel inside the margin and one outside show that the colour fills the plot area and not
    // the frame.
    EXPECT_EQ(QColor(img.pixel(100, 100)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(img.pixel(10, 100)), Rgb(0xF0F0F0));
}

TEST_F(GraphDlgTest, MarkerPickSendsSelectWithOwnerAndBandSplit)
{
    // The expected wParam is the owner index plus 2 for a band-split graph, so owner 1 with band
    // split gives 3.
    const struct {
        uint8_t owner;
        bool bandSplit;
        int64_t wParam;
    } cases[] = {{0, false, 0}, {1, false, 1}, {0, true, 2}, {1, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("owner " + std::to_string(c.owner) + (c.bandSplit ? " band split" : " EQ"));
        CGraphDlg dlg;
        ASSERT_TRUE(dlg.Create(&m_owner));
        dlg.GetWindow()->resize(586, 312);
        dlg.m_nOwnerIndex = c.owner;
        if (c.bandSplit)
            dlg.InitQMFGraph();
        else
            dlg.InitEQGraph(0);
        const int zero = c.bandSplit ? kQmfZero : kEqZero;
        dlg.GetPlot().markers[0] = {120, 10};
        dlg.GetPlot().markers[1] = {200, -30};
        // Drops whatever creation and setup may have sent, so the count below covers the press
        // alone.
        Take();
        // Marker 1 has height -30 and so sits at y = zero + 30. The press lands 3 pixels right and
        // 4 above its centre, which is still close enough to pick it.
        QTest::mousePress(dlg.GetWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(203, zero + 30 - 4));
        auto msgs = Take();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].message, WM_KPA_GRAPH_MARKER_SELECT);
        EXPECT_EQ(msgs[0].wParam, c.wParam);
        EXPECT_EQ(msgs[0].lParam, 1);
        // Ends the drag that the pick started before the next press.
        QTest::mouseRelease(dlg.GetWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(203, zero + 30 - 4));
        // A press away from every marker sends nothing.
        QTest::mousePress(dlg.GetWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(160, zero));
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(GraphDlgTest, DragSendsTheHeightAboveTheZeroLine)
{
    m_dlg.m_nOwnerIndex = 1;
    m_dlg.InitEQGraph(0);
    m_dlg.GetPlot().markers[3] = {400, 0};
    QWidget* w = window();

    // No drag without a picked marker.
    SendMouse(w, QEvent::MouseMove, {400, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Take().empty());

    // One pixel right and two below the marker, so a drag does not need an exact hit to start.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(401, kEqZero + 2));
    ASSERT_EQ(Take().size(), 1u);

    // Shift, Ctrl or a second held button each suppress the drag message, although a marker is
    // picked and the left button is down.
    SendMouse(w, QEvent::MouseMove, {420, 120}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(w, QEvent::MouseMove, {420, 120}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    SendMouse(w, QEvent::MouseMove, {420, 120}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(Take().empty());

    SendMouse(w, QEvent::MouseMove, {430, 200}, Qt::NoButton, Qt::LeftButton);
    auto msgs = Take();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, WM_KPA_GRAPH_MARKER_DRAG);
    EXPECT_EQ(msgs[0].wParam, 1);
    const auto* pt = std::get_if<KpaPoint>(&msgs[0].payload);
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->x, 430);
    // The payload keeps x as a window column but turns y into a height: 158 - 200 = -42, below the
    // zero line.
    EXPECT_EQ(pt->y, kEqZero - 200);

    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(430, 200));
    // Release forgets the picked marker, so a later move is silent even with the left button
    // reported as down.
    SendMouse(w, QEvent::MouseMove, {440, 200}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GraphDlgTest, SimpleModeUsesThePatternMessages)
{
    m_dlg.m_bSimpleMode = true;
    // A non-zero owner index shows that simple mode leaves it out: both marker messages below
    // carry wParam 0.
    m_dlg.m_nOwnerIndex = 1;
    m_dlg.InitEQGraph(0);
    m_dlg.GetPlot().markers[7] = {250, 20};
    // The non-empty first name makes box 1608 visible, which the click further down needs.
    m_dlg.SetCurveNames({"SUM", "", "", "", ""});
    window()->show();
    QWidget* w = window();

    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(250, kEqZero - 20));
    SendMouse(w, QEvent::MouseMove, {260, kEqZero - 50}, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(260, kEqZero - 50));
    auto* box = w->findChild<QCheckBox*>("id1608");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);

    // The list is read once at the end, so the order is checked too: pick, drag, then the redraw
    // request from the box.
    auto msgs = Take();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, WM_KPA_PATTERN_SELECT_BAND);
    EXPECT_EQ(msgs[0].wParam, 0);
    EXPECT_EQ(msgs[0].lParam, 7);
    EXPECT_EQ(msgs[1].message, WM_KPA_PATTERN_MARKER_DRAG);
    EXPECT_EQ(msgs[1].wParam, 0);
    const auto* drag = std::get_if<KpaPoint>(&msgs[1].payload);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->y, 50);
    EXPECT_EQ(msgs[2].message, WM_KPA_PATTERN_REDRAW);
    EXPECT_TRUE(m_dlg.IsCurveBoxChecked(1608));

    // Outside simple mode the boxes tell the owner nothing.
    m_dlg.m_bSimpleMode = false;
    // The box still toggles, from checked to unchecked, without a message.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(m_dlg.IsCurveBoxChecked(1608));
}

TEST_F(GraphDlgTest, CurveNamesShowTheirBoxesAndTitleIsSet)
{
    m_dlg.SetCurveNames({"Sum", "", "SPL 1", "", "Target"});
    m_dlg.SetTitle("Filter Design FR");
    // An empty name hides its box but leaves the default text in place, which is why hidden boxes
    // are expected to read EQ and BASE.
    const struct {
        const char* name;
        bool shown;
        const char* text;
    } boxes[] = {{"id1608", true, "Sum"}, {"id1609", false, "EQ"}, {"id1610", true, "SPL 1"},
                 {"id1611", false, "BASE"}, {"id1612", true, "Target"}};
    for (const auto& b : boxes) {
        auto* box = window()->findChild<QCheckBox*>(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        // isVisibleTo asks whether the box would show if the window did, so the window need not be
        // shown here.
        EXPECT_EQ(box->isVisibleTo(window()), b.shown) << b.name;
        EXPECT_EQ(box->text().toStdString(), b.text) << b.name;
    }
    auto* title = window()->findChild<QLabel*>("id1346");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), "Filter Design FR");
}

TEST_F(GraphDlgTest, EnterEscapeAndCloseLeaveTheWindowOpenArrowsGoToTheOwner)
{
    m_dlg.InitEQGraph(0);
    window()->show();
    QTest::keyClick(window(), Qt::Key_Escape);
    QTest::keyClick(window(), Qt::Key_Return);
    QTest::keyClick(window(), Qt::Key_Enter);
    // close returns false when the widget refuses the close event.
    EXPECT_FALSE(window()->close());
    EXPECT_TRUE(m_dlg.HasWindow());
    EXPECT_TRUE(window()->isVisible());

    // Keys on a control reach the graph first as well.
    m_dlg.SetCurveNames({"", "EQ", "", "", ""});
    auto* box = window()->findChild<QCheckBox*>("id1609");
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_A);
    // Posted, not sent: nothing arrives before the event loop runs.
    EXPECT_TRUE(m_owner.messages.empty());
    // Two entries, not three: the letter key is not forwarded.
    EXPECT_EQ(m_owner.QueuedCount(), 2u);
    QCoreApplication::processEvents();
    auto msgs = Take();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, kGraphKeyDownMessage);
    // The owner gets Windows virtual key codes, 0x25 for left and 0x28 for down, not Qt key
    // values.
    EXPECT_EQ(msgs[0].wParam, 0x25);
    EXPECT_EQ(msgs[1].wParam, 0x28);
}

TEST_F(GraphDlgTest, CaptionStripMovesTheWindowAndKeepsTheOffset)
{
    QWidget parent;
    parent.setGeometry(100, 50, 400, 300);
    parent.show();
    CGraphDlg dlg;
    // Arbitrary values that Create has to overwrite with the start position relative to the
    // parent.
    dlg.m_ptOffset = {1, 2};
    ASSERT_TRUE(dlg.Create(&m_owner, &parent));
    EXPECT_EQ(dlg.m_ptOffset.x, 300);
    EXPECT_EQ(dlg.m_ptOffset.y, 265);
    QWidget* w = dlg.GetWindow();
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    w->move(400, 300);
    w->show();
    dlg.InitEQGraph(0);
    dlg.GetPlot().markers[0] = {200, kEqZero - 5};  // a marker under the strip is not picked there

    // Later positions are measured from the real frame position, since the window system may not
    // put the window exactly where move asked.
    const QPoint origin = w->frameGeometry().topLeft();
    SendMouse(w, QEvent::MouseButtonPress, {200, 5}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, origin + QPoint(200, 5));
    // The local position stays the same while the global one moves by (50, 40). A window that
    // follows the pointer must use global positions, because local ones shift along with it.
    SendMouse(w, QEvent::MouseMove, {200, 5}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, origin + QPoint(250, 45));
    SendMouse(w, QEvent::MouseButtonRelease, {250, 45}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
              origin + QPoint(250, 45));
    EXPECT_EQ(w->frameGeometry().topLeft(), origin + QPoint(50, 40));
    // The stored offset has to follow the drag, measured between the two frame corners.
    const QPoint expected = w->frameGeometry().topLeft() - parent.frameGeometry().topLeft();
    EXPECT_EQ(dlg.m_ptOffset.x, expected.x());
    EXPECT_EQ(dlg.m_ptOffset.y, expected.y());
    // The press at y 5 hits the marker exactly, as 158 - (158 - 5) = 5, yet no pick is sent
    // because the strip takes the press first.
    EXPECT_TRUE(Take().empty());
}

TEST_F(GraphDlgTest, ModelOutlivesTheWindow)
{
    m_dlg.InitEQGraph(0);
    m_dlg.GetPlot().curves[0][10] = 33;
    m_dlg.DestroyWindow();
    EXPECT_FALSE(m_dlg.HasWindow());
    EXPECT_EQ(m_dlg.GetWindow(), nullptr);

    // Owners and loaders keep writing; nothing is drawn and nothing breaks.
    GraphPlotData& plot = m_dlg.GetPlot();
    for (auto& curve : plot.curves)
        curve.fill(12);
    plot.markers[499] = {10, 10};
    plot.selectedMarker = 499;
    m_dlg.RedrawWindow();
    m_dlg.SetCurveNames({"a", "b", "c", "d", "e"});
    m_dlg.SetTitle("x");
    EXPECT_FALSE(m_dlg.IsCurveBoxChecked(1608));
    // Calls without a window leave the data alone, so the 12 written above is still there.
    EXPECT_EQ(m_dlg.GetPlot().curves[0][10], 12);

    // A new window over the same object draws after InitGraph again.
    ASSERT_TRUE(m_dlg.Create(&m_owner));
    m_dlg.GetWindow()->resize(896, 370);
    // Creating a window does not lay out the plot by itself in this sequence; this call does, and
    // it also clears the values written in between.
    m_dlg.InitEQGraph(0);
    EXPECT_EQ(m_dlg.GetPlot().curves[0][10], kGraphNoValue);
    // A negative height goes below the zero line, to y = 158 + 20 = 178.
    m_dlg.GetPlot().curves[4].fill(-20);
    const QImage img = m_dlg.GetWindow()->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(EqX(3), kEqZero + 20)), Rgb(0xFF0000));
}

TEST_F(GraphDlgTest, OwnerMayDestroyTheWindowWhileHandlingAPick)
{
    m_dlg.InitEQGraph(0);
    m_dlg.GetPlot().markers[0] = {300, 0};
    // The window goes away in the middle of its own mouse handler, so the graph must not touch it
    // after the owner returns.
    m_owner.onMessage = [this](const KpaMessage&) { m_dlg.DestroyWindow(); };
    QPointer<QWidget> w = window();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(300, kEqZero));
    EXPECT_EQ(m_owner.messages.size(), 1u);
    EXPECT_FALSE(m_dlg.HasWindow());
    // Deferred deletes wait for the event loop, so they are flushed here before the guarded
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(GraphDlgTest, WindowDeletedByItsQtParentIsForgotten)
{
    auto parent = std::make_unique<QWidget>();
    CGraphDlg dlg;
    ASSERT_TRUE(dlg.Create(&m_owner, parent.get()));
    // Qt deletes child widgets with their parent, so the window vanishes without a call to
    // DestroyWindow and the graph has to notice.
    parent.reset();
    EXPECT_FALSE(dlg.HasWindow());
    dlg.GetPlot().curves[0].fill(1);
    dlg.RedrawWindow();
}

namespace {

// Example curves for the two layouts, from closed-form magnitudes.
void FillEqExample(GraphPlotData& plot)
{
    // 19 pixels stand for 2 dB, hence the factor 0.5 below: 6 dB becomes 19 * 6 * 0.5 = 57 pixels.
    const int step = 19;
    for (int i = 0; i < 137; ++i) {
        const double f = GraphFrequencyTable[i];
        const double octaves = std::log2(f / 1000.0);
        const double eq = 6.0 * std::exp(-octaves * octaves / 0.5) - 4.0 * std::exp(-std::pow(std::log2(f / 80.0), 2));
        const double spl = -3.0 * std::exp(-std::pow(std::log2(f / 60.0), 2) / 2) + 2.0 * std::sin(octaves);
        plot.curves[4][i] = static_cast<int32_t>(step * eq * 0.5);
        plot.curves[5][i] = static_cast<int32_t>(step * spl * 0.5);
        // Adding the truncated heights makes the sum curve exactly the two drawn ones together,
        // with no rounding gap.
        plot.curves[0][i] = plot.curves[4][i] + plot.curves[5][i];
    }
    // The added 1 turns a data point number into a grid line number, so this marker sits on point
    // 11 at -38 pixels.
    plot.markers[0] = {EqX(1 + 11), static_cast<int32_t>(step * -4.0 * 0.5)};
    plot.markers[1] = {EqX(1 + 68), static_cast<int32_t>(step * 6.0 * 0.5)};
    plot.selectedMarker = 1;
}

void FillQmfExample(GraphPlotData& plot)
{
    // Fourth-order Butterworth low and high pass at 1 kHz, 22 pixels per 6 dB.
    for (int i = 0; i < 137; ++i) {
        // The squared magnitude of a fourth-order Butterworth low pass is 1 / (1 + r). At 1 kHz r
        // is 1, so both curves are at -3.01 dB, or -11 pixels, where they cross.
        const double r = std::pow(GraphFrequencyTable[i] / 1000.0, 8);
        const double low = -10.0 * std::log10(1.0 + r);
        const double high = -10.0 * std::log10(1.0 + 1.0 / r);
        plot.curves[0][i] = static_cast<int32_t>(low * 22.0 / 6.0);
        plot.curves[4][i] = static_cast<int32_t>(high * 22.0 / 6.0);
    }
    // Points are 4 pixels apart in this layout and the first is at x 65, so this is data point 68.
    plot.markers[0] = {61 + 4 * 69, static_cast<int32_t>(-3.0 * 22.0 / 6.0)};
    plot.selectedMarker = 0;
}

// Keeps a copy for viewing when the variable names a directory; unset or empty, it does nothing.
void SaveRendering(const QImage& img, const QString& name)
{
    const char* dir = std::getenv("KPA_RENDER_DIR");
    if (dir && *dir)
        img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

}  // namespace

TEST(GraphRendering, BothLayoutsRenderToFiles)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    RecordingOwner owner;
    const struct {
        const char* file;
        bool bandSplit;
        QSize size;
        int zero;
        int curveX;  // x of data point 2
    } cases[] = {{"graph_eq.png", false, {896, 370}, kEqZero, EqX(3)},
                 {"graph_qmf.png", true, {586, 312}, kQmfZero, 61 + 4 * 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CGraphDlg dlg;
        ASSERT_TRUE(dlg.Create(&owner));
        dlg.GetWindow()->resize(c.size);
        // Each layout is initialised before its example is filled in, and needs its own fill
        // because the pixel scales differ.
        if (c.bandSplit) {
            dlg.InitQMFGraph();
            FillQmfExample(dlg.GetPlot());
            dlg.SetTitle("QMF");
        } else {
            dlg.InitEQGraph(0);
            FillEqExample(dlg.GetPlot());
            dlg.SetTitle("Filter Design FR");
        }
        dlg.GetWindow()->show();
        const QString path = QDir(tmp.path()).filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(dlg.GetWindow()->grab().toImage().save(path));

        // The checks run on the image read back from disk, so they cover the saved file and not
        // just the widget.
        QImage back(path);
        ASSERT_EQ(back.size(), c.size);
        // Curve 0 (red) at data point 2, where it is within a pixel of the hand value.
        const int v = dlg.GetPlot().curves[0][2];
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy)
            red = red || QColor(back.pixel(c.curveX, c.zero - v + dy)) == QColor(255, 0, 0);
        EXPECT_TRUE(red);
        int onZero = 0;
        for (int x = 20; x < c.size.width() - 20; ++x)
            onZero += IsDark(back.pixel(x, c.zero)) ? 1 : 0;
        EXPECT_GT(onZero, c.size.width() / 5);
        SaveRendering(back, QString::fromLatin1(c.file));
    }
}

// The y labels' boxes are 15 pixels wide, made for the Windows font's narrow
// digits. A label wider than its box in the font found here is squeezed into the
// box, so "-18" keeps its sign instead of showing as "18".
TEST(GraphCanvasText, ALabelWiderThanItsBoxIsSqueezedIntoIt)
{
    const GraphPenTable pens = MakeGraphPens();
    // Draws one label alone on white, so two results differ only through their text.
    auto render = [&](const std::string& text) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(GraphFont());
        CQtGraphCanvas canvas(painter, pens);
        canvas.DrawText(text, {0, 5, 15, 25}, GraphTextAlign::kRight, GraphColor{0x00FFFFFF});
        return image;
    };
    // The width is measured with the same font on the same image format as the real drawing, so
    // both agree on whether the label fits.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter probePainter(&probe);
    probePainter.setFont(GraphFont());
    const int width = probePainter.fontMetrics().horizontalAdvance("-18");
    probePainter.end();
    // A label that fits is not squeezed, and then the comparison below would prove nothing.
    if (width <= 15)
        GTEST_SKIP() << "this font's \"-18\" fits its box (" << width << " px)";

    const QImage negative = render("-18");
    const QImage positive = render("18");
    // Clipped, "-18" would show exactly the pixels of "18" right of its sign; squeezed,
    // its digits move.
    int differing = 0;
    for (int y = 0; y < 30; ++y) {
        // Columns 5 to 14 hold the right part of the box, where right-aligned digits lie.
        for (int x = 5; x < 15; ++x)
            differing += negative.pixel(x, y) != positive.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(differing, 10);
    // Nothing is drawn outside the box.
    for (int y = 0; y < 30; ++y) {
        // Text running past the right edge at x 15 would colour pixels here.
        for (int x = 15; x < 40; ++x)
            ASSERT_EQ(negative.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
}

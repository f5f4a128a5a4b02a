/*
 * Runs a plot window around one GraphPlotData: the Init calls reset it and copy in a layout,
 * painting reads it, and mouse presses are tested against its markers. A left press goes to the
 * caption strip first and to marker picking only when the strip declines it. A hit sets
 * m_bDragging, which later moves need before they report a position. Picks and drags do not change
 * the plot here; they go to the owner as KPA messages, whose kind depends on m_bSimpleMode.
 */
#include "dsp/ui/graph_dlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "dsp/graph_layout.h"
#include "dsp/graph_painter.h"
#include "dsp/ui/caption_drag.h"
#include "dsp/ui/qt_graph_canvas.h"
#include "platform/ui/arrow_keys.h"
#include "platform/ui/qt_message_hub.h"

CGraphDlg::CGraphDlg() : CDialog(kGraphTemplate), m_pPlot(std::make_unique<GraphPlotData>())
{
    for (int i = 0; i < kCurveBoxCount; ++i)
        OnClicked(kFirstCurveBoxId + i, [this] { OnCurveBoxClicked(); });
}

bool CGraphDlg::Create(CMessageTarget* owner, QWidget* parentWindow)
{
    // A call while the window exists fails before the owner or the offset is touched.
    if (HasWindow())
        return false;
    m_pOwner = owner;
    // Every new window starts at the standard offset; owners place it from there.
    m_ptOffset = {300, 265};
    return CDialog::Create(parentWindow, true);
}

bool CGraphDlg::OnInitDialog()
{
    QWidget* window = GetWindow();
    // The whole client area is painted from the buffer; there is nothing to erase.
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setFocusPolicy(Qt::StrongFocus);
    // A static text lets clicks through to the caption strip beneath it.
    GetControl(kTitleId)->setAttribute(Qt::WA_TransparentForMouseEvents);
    return true;
}

void CGraphDlg::OnDestroyWindow()
{
    // A window destroyed in mid-drag may get no button release, so both drag states end here;
    // otherwise the next window could start out dragging.
    m_bDragging = false;
    m_caption.Cancel();
}

int CGraphDlg::InitGraph(const GraphSettings& settings, const GraphPlotData& layout)
{
    m_crBackground = settings.background;
    m_nMargin = settings.margin;
    // Without a window the template's size stands in for the client area, so a layout can be set
    // up before Create. With margin 10, a client of 400 by 300 gives a plot from (10, 10) to (390,
    // 290).
    const WindowRect client = HasWindow() ? GetClientRect() : WindowRect{0, 0, Template().width, Template().height};
    m_rcPlot = {m_nMargin, m_nMargin, client.width - m_nMargin, client.height - m_nMargin};
    m_pPlot->Reset();
    m_pPlot->CopyLayout(layout);
    return m_pPlot->zeroLine;
}

void CGraphDlg::InitEQGraph(int size)
{
    auto layout = std::make_unique<GraphPlotData>();
    FillEQGraphLayout(size, *layout);
    InitGraph(GraphSettings{}, *layout);
}

void CGraphDlg::InitQMFGraph()
{
    // InitEQGraph does not clear this flag, so a dialog set up here keeps adding 2 to its marker
    // wParam unless the owner resets it.
    m_bBandSplit = true;
    auto layout = std::make_unique<GraphPlotData>();
    FillQMFGraphLayout(*layout);
    InitGraph(GraphSettings{}, *layout);
}

void CGraphDlg::SetCurveNames(const std::array<std::string, kCurveBoxCount>& names)
{
    for (int i = 0; i < kCurveBoxCount; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        // An empty name skips its box without hiding it, so a box shown by an earlier call keeps
        // its text and stays visible.
        if (name.empty())
            continue;
        SetItemText(kFirstCurveBoxId + i, name);
        ShowItem(kFirstCurveBoxId + i, true);
    }
}

void CGraphDlg::SetTitle(const std::string& title)
{
    SetItemText(kTitleId, title);
}

bool CGraphDlg::IsCurveBoxChecked(int id) const
{
    return id >= kFirstCurveBoxId && id < kFirstCurveBoxId + kCurveBoxCount && GetCheck(id);
}

bool CGraphDlg::OnWindowEvent(QEvent* event)
{
    return HandleGraphWindowEvent(event, [this] { OnPaint(); },
                                  [this](const QMouseEvent& mouse) { OnMouseEvent(mouse); });
}

bool CGraphDlg::PreTranslateKey(int, QKeyEvent* event)
{
    // Enter and Escape return true, as handled, while an arrow key returns false even after its
    // copy went to the owner.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    if (const int vk = ArrowVirtualKey(event->key()); vk != 0)
        OnArrowKey(vk, event->count());
    return false;
}

void CGraphDlg::OnPaint()
{
    PaintGraphBuffered(GetWindow(), m_pPlot->pens, [this](IGraphCanvas& canvas, const GraphRect& client) {
        PaintGraph(*m_pPlot, client, m_rcPlot, m_crBackground, canvas);
    });
}

void CGraphDlg::OnMouseEvent(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() != Qt::LeftButton)
            return;
        // The caption strip moves the window, as a title bar would.
        if (m_caption.Press(*this, event, pos.y() >= 0 && pos.y() < kCaptionHeight, m_ptOffset))
            return;
        OnLButtonDown(pos.x(), pos.y());
        return;
    case QEvent::MouseMove:
        if (m_caption.Move(*this, event, m_ptOffset))
            return;
        // Windows' key state: the left button and no other button, no Shift, no Ctrl.
        OnMouseMove(pos.x(), pos.y(),
                    event.buttons() == Qt::LeftButton &&
                        !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)));
        return;
    case QEvent::MouseButtonRelease:
        if (event.button() != Qt::LeftButton)
            return;
        // A release that ends a window move is used up there. The two drags cannot begin with the
        // same press, since a press taken by the caption returns before OnLButtonDown.
        if (!m_caption.Release(event))
            m_bDragging = false;
        return;
    default:
        return;
    }
}

int64_t CGraphDlg::MarkerMessageWParam() const
{
    // Packs two facts into one number: the owner index counts 1 and band split counts 2, so a
    // band-split graph of owner 1 sends 3 and a plain graph of owner 0 sends 0.
    return int64_t{m_nOwnerIndex} + 2 * int64_t{m_bBandSplit ? 1 : 0};
}

void CGraphDlg::OnLButtonDown(int x, int y)
{
    // Cleared before the hit test, so a press on empty space also ends a drag whose release never
    // arrived.
    m_bDragging = false;
    const int marker = HitTestGraphMarker(*m_pPlot, x, y);
    if (marker < 0)
        return;
    m_bDragging = true;
    if (!m_pOwner)
        return;
    if (m_bSimpleMode)
        SendKpaMessage(m_pOwner, WM_KPA_PATTERN_SELECT_BAND, 0, marker);
    else
        SendKpaMessage(m_pOwner, WM_KPA_GRAPH_MARKER_SELECT, MarkerMessageWParam(), marker);
}

void CGraphDlg::OnMouseMove(int x, int y, bool leftButtonAlone)
{
    int64_t zero = 0;
    if (!leftButtonAlone || !m_bDragging || !m_pOwner || !m_pPlot->ZeroPosition(zero))
        return;
    KpaMessage msg;
    msg.message = m_bSimpleMode ? WM_KPA_PATTERN_MARKER_DRAG : WM_KPA_GRAPH_MARKER_DRAG;
    msg.wParam = m_bSimpleMode ? 0 : MarkerMessageWParam();
    // The y sent is the height above the zero line, not a window row: with the line at 150, a
    // mouse at 120 gives 30 and one at 170 gives -20. Neither coordinate is clamped to the plot
    // rectangle, so the owner has to expect values beyond it.
    msg.payload = KpaPoint{x, static_cast<int>(zero - y)};
    SendKpaMessage(m_pOwner, std::move(msg));
}

void CGraphDlg::OnCurveBoxClicked()
{
    // Outside simple mode a click sends nothing; the box state can still be read through
    // IsCurveBoxChecked.
    if (m_bSimpleMode && m_pOwner)
        SendKpaMessage(m_pOwner, WM_KPA_PATTERN_REDRAW, 0, 0);
}

void CGraphDlg::OnArrowKey(int virtualKey, int repeat)
{
    if (m_pOwner)
        PostKpaMessage(m_pOwner, kGraphKeyDownMessage, virtualKey, repeat);
}


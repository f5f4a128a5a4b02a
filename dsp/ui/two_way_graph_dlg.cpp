/*
 * Sets up a plot window, paints it and handles its dragging and keys, leaving the particular
 * controls to derived classes. OnWindowEvent leads paint requests to OnPaint and mouse events to
 * OnMouseEvent, which lets the caption drag update m_ptOffset. InitGraph supplies the plot model
 * and rectangle that OnPaint reads, while OnSize sets the strip against which a press is tested.
 */
#include "dsp/ui/two_way_graph_dlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "dsp/graph_painter.h"
#include "dsp/ui/qt_graph_canvas.h"

CTwoWayGraphDlg::CTwoWayGraphDlg(const DialogTemplate& tpl, bool phaseLabels)
    : CDialog(tpl), m_pPlot(std::make_unique<GraphPlotData>()), m_bPhaseLabels(phaseLabels)
{
}

bool CTwoWayGraphDlg::Create(CMessageTarget* mainWindow)
{
    if (HasWindow())
        return false;
    // Stored before the base call, so code that runs during creation already finds the main
    // window.
    m_pMainWnd = mainWindow;
    return CDialog::Create(nullptr, true);
}

bool CTwoWayGraphDlg::OnInitDialog()
{
    QWidget* window = GetWindow();
    // The whole client area is painted from the buffer; there is nothing to erase.
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setFocusPolicy(Qt::StrongFocus);
    // Texts let clicks through to the caption strip and the square beneath them.
    for (QLabel* label : window->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ptOffset = {300, 265};
    m_bCurveVisible.fill(1);
    const WindowRect client = GetClientRect();
    // Called directly so that the caption strip is set even if no size event has arrived yet.
    OnSize(client.width, client.height);
    return true;
}

void CTwoWayGraphDlg::OnDestroyWindow()
{
    // The object can outlive its window and be created again, so no drag may be carried over.
    m_caption.Cancel();
}

int CTwoWayGraphDlg::InitGraph(const GraphSettings& settings, const GraphPlotData& layout)
{
    m_crBackground = settings.background;
    m_nMargin = settings.margin;
    // Before Create the template's size stands in for the client area, so a layout can be set
    // without a window.
    const WindowRect client = HasWindow() ? GetClientRect() : WindowRect{0, 0, Template().width, Template().height};
    // With margin 10 and a client of 800 by 530, the plot spans x 10 to 780 and y 10 to 520.
    m_rcPlot = {m_nMargin, m_nMargin, client.width - m_nMargin - 10, client.height - m_nMargin};
    // The old model is destroyed here, so references obtained earlier from GetPlot must not be
    // used afterwards.
    m_pPlot = std::make_unique<GraphPlotData>();
    m_pPlot->CopyLayout(layout);
    return m_pPlot->zeroLine;
}

void CTwoWayGraphDlg::OnSize(int width, int)
{
    m_rcCaption = {16, 0, width - 16, kCaptionHeight};
}

bool CTwoWayGraphDlg::OnWindowEvent(QEvent* event)
{
    return HandleGraphWindowEvent(event, [this] { OnPaint(); },
                                  [this](const QMouseEvent& mouse) { OnMouseEvent(mouse); });
}

bool CTwoWayGraphDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEnterKey(focusId);
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void CTwoWayGraphDlg::OnPaint()
{
    PaintGraphBuffered(GetWindow(), m_pPlot->pens, [this](IGraphCanvas& canvas, const GraphRect& client) {
        PaintTwoWayGraph(*m_pPlot, m_bCurveVisible, client, m_rcPlot, m_crBackground, m_bPhaseLabels, canvas);
    });
}

void CTwoWayGraphDlg::OnMouseEvent(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        const bool inCaption = pos.x() >= m_rcCaption.left && pos.x() < m_rcCaption.right &&
                               pos.y() >= m_rcCaption.top && pos.y() < m_rcCaption.bottom;
        m_caption.Press(*this, event, inCaption, m_ptOffset);
        return;
    }
    case QEvent::MouseMove:
        m_caption.Move(*this, event, m_ptOffset);
        return;
    case QEvent::MouseButtonRelease:
        // Release is asked only for the left button; when it returns true, the click does not
        // reach OnLButtonUp.
        if (event.button() == Qt::LeftButton && !m_caption.Release(event))
            OnLButtonUp(pos.x(), pos.y());
        return;
    default:
        return;
    }
}

// slot must index one of the plot's curves. Pixels already stored do not follow a later change of
// m_dScale.
void CTwoWayGraphDlg::ToDbPixels(int slot, const TwoWayComplexCurve& values, int count, bool normalise)
{
    if (m_pRecord)
        TwoWayDbPixels(values, count, normalise, m_pRecord->gain, m_dScale, m_pPlot->curves[static_cast<size_t>(slot)]);
}

bool CTwoWayGraphDlg::CheckedAndEnabled(int id) const
{
    return GetCheck(id) && IsItemEnabled(id);
}

void CTwoWayGraphDlg::SetBoxColors(std::span<const std::pair<int, GraphColor>> colors)
{
    for (const auto& [id, color] : colors)
        SetItemTextColor(id, color);
}

#include "dsp/ui/graph_dlg.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QString>

#include "dsp/graph_layout.h"
#include "dsp/graph_painter.h"
#include "dsp/ui/graph_window.h"
#include "dsp/ui/qt_graph_canvas.h"
#include "platform/ui/qt_message_hub.h"

namespace {

const char* const kCurveBoxCaptions[CGraphDlg::kCurveBoxCount] = {"SUM", "EQ", "SPL", "BASE", "TARGET"};

QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// GDI's "Tahoma", 13 pixels of cell height, is about 11 pixels of em height; the
// style hint picks the nearest sans font where Tahoma is missing.
QFont GraphFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

// Counts a running window handler so that the window is not deleted under it.
class CHandlerScope {
public:
    explicit CHandlerScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CHandlerScope() { --m_depth; }
    CHandlerScope(const CHandlerScope&) = delete;
    CHandlerScope& operator=(const CHandlerScope&) = delete;

private:
    int& m_depth;
};

}  // namespace

CGraphDlg::CGraphDlg() : m_pPlot(std::make_unique<GraphPlotData>()) {}

CGraphDlg::~CGraphDlg()
{
    DestroyWindow();
}

bool CGraphDlg::Create(CMessageTarget* owner, QWidget* parentWindow)
{
    if (m_pWindow)
        return false;
    m_pOwner = owner;
    m_pParentWindow = parentWindow;
    m_bDragging = false;
    // Every new window starts at the standard offset; owners place it from there.
    m_ptOffset = {300, 265};
    m_pWindow = new CGraphWindow(*this, parentWindow);
    m_pWindow->resize(kDefaultWidth, kDefaultHeight);

    auto* title = new QLabel(QStringLiteral("Graph"), m_pWindow);
    title->setObjectName(ControlName(kTitleId));
    title->setGeometry(16, 1, 270, kCaptionHeight - 2);
    // A static text lets clicks through to the caption strip beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i = 0; i < kCurveBoxCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kCurveBoxCaptions[i]), m_pWindow);
        box->setObjectName(ControlName(kFirstCurveBoxId + i));
        box->setGeometry(300 + 90 * i, 0, 85, kCaptionHeight);
        box->hide();
        box->installEventFilter(m_pWindow);
        CGraphWindow* window = m_pWindow;
        QObject::connect(box, &QCheckBox::clicked, window, [window] { window->CurveBoxClicked(); });
    }
    return true;
}

void CGraphDlg::DestroyWindow()
{
    CGraphWindow* window = m_pWindow;
    if (!window)
        return;
    m_pWindow = nullptr;
    m_bDragging = false;
    window->Detach();
    if (m_nHandlerDepth > 0) {
        // Called from the owner while it handles one of this window's messages.
        window->hide();
        window->deleteLater();
    } else {
        delete window;
    }
}

QWidget* CGraphDlg::GetWindow() const
{
    return m_pWindow;
}

int CGraphDlg::InitGraph(const GraphSettings& settings, const GraphPlotData& layout)
{
    m_crBackground = settings.background;
    m_nMargin = settings.margin;
    const int width = m_pWindow ? m_pWindow->width() : kDefaultWidth;
    const int height = m_pWindow ? m_pWindow->height() : kDefaultHeight;
    m_rcPlot = {m_nMargin, m_nMargin, width - m_nMargin, height - m_nMargin};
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
    m_bBandSplit = true;
    auto layout = std::make_unique<GraphPlotData>();
    FillQMFGraphLayout(*layout);
    InitGraph(GraphSettings{}, *layout);
}

void CGraphDlg::SetCurveNames(const std::array<std::string, kCurveBoxCount>& names)
{
    for (int i = 0; i < kCurveBoxCount; ++i) {
        if (names[static_cast<size_t>(i)].empty())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(Control(kFirstCurveBoxId + i))) {
            box->setText(QString::fromStdString(names[static_cast<size_t>(i)]));
            box->show();
        }
    }
}

void CGraphDlg::SetTitle(const std::string& title)
{
    if (auto* label = qobject_cast<QLabel*>(Control(kTitleId)))
        label->setText(QString::fromStdString(title));
}

bool CGraphDlg::IsCurveBoxChecked(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(Control(id));
    return box && id >= kFirstCurveBoxId && id < kFirstCurveBoxId + kCurveBoxCount && box->isChecked();
}

void CGraphDlg::RedrawWindow()
{
    if (m_pWindow)
        m_pWindow->repaint();
}

QWidget* CGraphDlg::Control(int id) const
{
    if (!m_pWindow)
        return nullptr;
    return m_pWindow->findChild<QWidget*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

void CGraphDlg::Paint(QPainter& painter, int width, int height) const
{
    painter.setFont(GraphFont());
    CQtGraphCanvas canvas(painter, m_pPlot->pens);
    PaintGraph(*m_pPlot, {0, 0, width, height}, m_rcPlot, m_crBackground, canvas);
}

int64_t CGraphDlg::MarkerMessageWParam() const
{
    return int64_t{m_nOwnerIndex} + 2 * int64_t{m_bBandSplit ? 1 : 0};
}

void CGraphDlg::OnLButtonDown(int x, int y)
{
    CHandlerScope scope(m_nHandlerDepth);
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
    CHandlerScope scope(m_nHandlerDepth);
    int64_t zero = 0;
    if (!leftButtonAlone || !m_bDragging || !m_pOwner || !m_pPlot->ZeroPosition(zero))
        return;
    KpaMessage msg;
    msg.message = m_bSimpleMode ? WM_KPA_PATTERN_MARKER_DRAG : WM_KPA_GRAPH_MARKER_DRAG;
    msg.wParam = m_bSimpleMode ? 0 : MarkerMessageWParam();
    msg.payload = KpaPoint{x, static_cast<int>(zero - y)};
    SendKpaMessage(m_pOwner, std::move(msg));
}

void CGraphDlg::OnLButtonUp()
{
    m_bDragging = false;
}

void CGraphDlg::OnCurveBoxClicked()
{
    CHandlerScope scope(m_nHandlerDepth);
    if (m_bSimpleMode && m_pOwner)
        SendKpaMessage(m_pOwner, WM_KPA_PATTERN_REDRAW, 0, 0);
}

void CGraphDlg::OnArrowKey(int virtualKey, int repeat)
{
    if (m_pOwner)
        PostKpaMessage(m_pOwner, kGraphKeyDownMessage, virtualKey, repeat);
}

void CGraphDlg::OnCaptionMoved()
{
    if (!m_pWindow)
        return;
    QPoint origin;
    if (m_pParentWindow)
        origin = m_pParentWindow->isWindow() ? m_pParentWindow->frameGeometry().topLeft()
                                             : m_pParentWindow->mapToGlobal(QPoint(0, 0));
    const QPoint offset = m_pWindow->frameGeometry().topLeft() - origin;
    m_ptOffset = {offset.x(), offset.y()};
}

void CGraphDlg::OnWindowGone()
{
    m_pWindow = nullptr;
    m_bDragging = false;
}

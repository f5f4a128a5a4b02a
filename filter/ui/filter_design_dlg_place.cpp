#include "filter/ui/filter_design_dlg.h"

#include <QWidget>

#include "res/filter_design_template.h"

using namespace filter_design_ids;

namespace {

GraphBox BoxOf(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

void CFilterDesignDlg::CreateGraphWindow()
{
    if (!m_graph.HasWindow()) {
        // On top it floats over the main window; otherwise it is a window of its own.
        QWidget* parent = m_nGraphOnTop && GetWindow() ? GetWindow()->window() : nullptr;
        m_graph.Create(MainWindow(), parent);
        m_graph.m_nOwnerIndex = static_cast<uint8_t>(Chip());
    }
    const GraphPos size = GraphWindowSize(m_nGraphSize);
    m_graph.MoveWindow(m_graphSaved.x, m_graphSaved.y);
    m_graph.ResizeWindow(size.x, size.y);
    if (QWidget* graph = m_graph.GetWindow())
        graph->raise();
    PlaceMainAfterGraph();
    m_graph.SetTitle(GraphCaption());
    m_graph.InitEQGraph(m_nGraphSize);
    bool anyBand = false;
    for (uint8_t type : m_bands.m_type)
        anyBand = anyBand || type != 0;
    if (!anyBand)
        return;
    for (int i = 0; i < kEqBands; ++i)
        PlaceMarker(i);
    RefreshGraph(0);
}

KpaPoint CFilterDesignDlg::MainWindowCorner() const
{
    if (!GetWindow())
        return {};
    const QPoint corner = GetWindow()->window()->frameGeometry().topLeft();
    return {corner.x(), corner.y()};
}

GraphPlacementState CFilterDesignDlg::PlacementState() const
{
    const KpaPoint main = MainWindowCorner();
    const WindowRect graph = m_graph.GetWindowRect();
    return {{main.x, main.y}, {graph.x, graph.y}, {m_graph.m_ptOffset.x, m_graph.m_ptOffset.y}, m_nGraphSize,
            m_nGraphOnTop != 0};
}

void CFilterDesignDlg::MoveGraph(const GraphMove& move)
{
    m_graph.MoveWindow(move.pos.x, move.pos.y);
    m_graph.m_ptOffset = {move.offset.x, move.offset.y};
}

void CFilterDesignDlg::PlaceGraphOnShow(bool show)
{
    QWidget* graph = m_graph.GetWindow();
    if (!graph || !GetWindow())
        return;
    if (show) {
        const GraphShowMoves moves = GraphMovesOnShow(PlacementState(), m_nShowLc != 0);
        for (const std::optional<GraphMove>& move : {moves.first, moves.second}) {
            if (move)
                MoveGraph(*move);
        }
    }
    // A graph the user moved away from the main window keeps its own state.
    if (GraphFollowsPage(BoxOf(GetWindow()->window()->frameGeometry()), BoxOf(graph->frameGeometry())))
        graph->setVisible(show);
    PlaceMainAfterGraph();
}

void CFilterDesignDlg::PlaceMainAfterGraph()
{
    // A graph of its own (not on top) comes first and the main window right after it, so
    // both stay in front of other programs' windows while the graph is not hidden by the
    // main window. Raising the main window and then the graph leaves exactly that order.
    QWidget* graph = m_graph.GetWindow();
    if (m_nGraphOnTop || !graph || !GetWindow() || !graph->isVisible())
        return;
    GetWindow()->window()->raise();
    graph->raise();
}

void CFilterDesignDlg::OnGraphAlwaysOnTop()
{
    m_nGraphOnTop = GetCheck(Id(kGraphOnTop)) ? 1 : 0;
    if (m_graph.HasWindow()) {
        const WindowRect rect = m_graph.GetWindowRect();
        m_graphSaved = {rect.x, rect.y};
        m_graph.DestroyWindow();
    }
    CreateGraphWindow();
    if (m_nGraphSize == 0 && m_nGraphOnTop) {
        const KpaPoint main = MainWindowCorner();
        if (const std::optional<GraphMove> move =
                GraphMoveOnTop({{main.x, main.y}, {}, {}, m_nGraphSize, true}, m_nShowSpl || m_nShowLc))
            MoveGraph(*move);
    }
    if (QWidget* graph = m_graph.GetWindow(); graph && IsWindowVisible())
        graph->setVisible(true);
}

void CFilterDesignDlg::OnGraphSize()
{
    m_nGraphSize = ComboGetCurSel(Id(kGraphSize));
    const WindowRect rect = m_graph.GetWindowRect();
    m_graphSaved = {rect.x, rect.y};
    CreateGraphWindow();
    RefreshGraph(0);
}

void CFilterDesignDlg::OnMainWindowMoved(int64_t wParam, const KpaRect& frame)
{
    if (wParam != 0 || !m_graph.HasWindow())
        return;
    GraphPlacementState state = PlacementState();
    state.main = {frame.left, frame.top};
    if (const std::optional<GraphMove> move = GraphMoveOnMainMoved(state))
        MoveGraph(*move);
}

/*
 * Works out where a floating graph window belongs relative to the main window, as pure
 * calculations on positions passed in. Each event has its own function, which returns the move to
 * make, or none; the caller applies it and keeps the returned offset for the next call. Moves are
 * given only for graph size 0, and apart from the first placement only while the graph is on top.
 */
#include "filter/graph_placement.h"

namespace {

GraphPos Plus(GraphPos a, GraphPos b)
{
    return {a.x + b.x, a.y + b.y};
}

GraphPos Minus(GraphPos a, GraphPos b)
{
    return {a.x - b.x, a.y - b.y};
}

GraphMove At(GraphPos main, GraphPos offset)
{
    return {Plus(main, offset), offset};
}

}  // namespace

GraphPos GraphWindowSize(int graphSize)
{
    return graphSize == 1 || graphSize == 2 ? GraphPos{1266, 602} : GraphPos{896, 370};
}

GraphShowMoves GraphMovesOnShow(const GraphPlacementState& s, bool lcTicked)
{
    GraphShowMoves moves;
    if (s.graphSize != 0)
        return moves;
    GraphPos offset = s.offset;
    // A corner at exactly (0, 0) stands for a graph that was never placed.
    if (s.graph == GraphPos{0, 0}) {
        moves.first = At(s.main, kGraphOffset);
        offset = kGraphOffset;
    }
    if (!s.onTop)
        return moves;
    // The corner as measured before the first move.
    const GraphPos measured = Minus(s.graph, s.main);
    // With main at (100, 50) and the graph at (316, 295), the measured offset is (216, 245); a
    // ticked LC box then sends the graph to (316, 445).
    if (lcTicked && measured == kGraphOffset)
        moves.second = At(s.main, kGraphOffsetLc);
    else if (!lcTicked && measured == kGraphOffsetLc)
        moves.second = At(s.main, kGraphOffset);
    else
        moves.second = At(s.main, offset);
    return moves;
}

std::optional<GraphMove> GraphMoveOnLcToggle(const GraphPlacementState& s, bool lcNow)
{
    if (s.graphSize != 0 || !s.onTop)
        return std::nullopt;
    const GraphPos measured = Minus(s.graph, s.main);
    if (lcNow && measured == kGraphOffset)
        return At(s.main, kGraphOffsetLc);
    if (!lcNow && measured == kGraphOffsetLc)
        return At(s.main, kGraphOffset);
    // A graph the user dragged to any other offset stays where it is.
    return std::nullopt;
}

std::optional<GraphMove> GraphMoveOnMainMoved(const GraphPlacementState& s)
{
    if (s.graphSize != 0 || !s.onTop)
        return std::nullopt;
    // Uses the stored offset because main already holds the new position, so measuring against the
    // graph would give the wrong distance.
    return At(s.main, s.offset);
}

std::optional<GraphMove> GraphMoveOnTop(const GraphPlacementState& s, bool splOrLc)
{
    if (s.graphSize != 0 || !s.onTop)
        return std::nullopt;
    return At(s.main, splOrLc ? kGraphOffsetLc : kGraphOffset);
}

bool GraphFollowsPage(const GraphBox& main, const GraphBox& graph)
{
    // Only the top-left and bottom-right corners are tested, and a point on the main window's
    // right or bottom edge counts as outside.
    return main.Contains({graph.left, graph.top}) || main.Contains({graph.right, graph.bottom});
}

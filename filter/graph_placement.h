#pragma once

#include <optional>

// Where a Filter Design page's graph window floats beside the main window. Only
// the "x1" graph follows the main window; its offset from the main window's
// top-left corner is (216, 245), or 150 pixels lower while the LC curve is shown.

struct GraphPos {
    int x = 0;
    int y = 0;
    bool operator==(const GraphPos&) const = default;
};

struct GraphBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(GraphPos p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

constexpr GraphPos kGraphOffset{216, 245};
constexpr GraphPos kGraphOffsetLc{216, 395};

// The graph window's size: 1266 x 602 for "x1.5" and "Ex", else 896 x 370.
GraphPos GraphWindowSize(int graphSize);

// A move of the graph: its new top-left corner and the offset it stores.
struct GraphMove {
    GraphPos pos;
    GraphPos offset;
    bool operator==(const GraphMove&) const = default;
};

struct GraphPlacementState {
    GraphPos main;     // the main window's top-left corner
    GraphPos graph;    // the graph's top-left corner
    GraphPos offset;   // the stored offset
    int graphSize = 0;
    bool onTop = true;
};

// Showing the page: a graph never placed goes to the standard offset; then, on top,
// it takes the offset the LC box asks for when it sits at the other standard one,
// else its stored offset. The moves in order (none for other sizes).
struct GraphShowMoves {
    std::optional<GraphMove> first;
    std::optional<GraphMove> second;
};
GraphShowMoves GraphMovesOnShow(const GraphPlacementState& s, bool lcTicked);

// The LC box changed: on top, the graph at one standard offset moves to the other.
std::optional<GraphMove> GraphMoveOnLcToggle(const GraphPlacementState& s, bool lcNow);

// The main window moved to `main`: on top, the graph keeps its stored offset.
std::optional<GraphMove> GraphMoveOnMainMoved(const GraphPlacementState& s);

// "Graph Always on Top" was ticked: the standard offset for the SPL or LC boxes.
std::optional<GraphMove> GraphMoveOnTop(const GraphPlacementState& s, bool splOrLc);

// Whether the page's showing and hiding takes the graph along: a corner of the
// graph lies inside the main window.
bool GraphFollowsPage(const GraphBox& main, const GraphBox& graph);

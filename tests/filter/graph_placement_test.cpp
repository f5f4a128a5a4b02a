// Where the Filter Design graph floats beside the main window, as a table of cases.
#include "filter/graph_placement.h"

#include <gtest/gtest.h>

namespace {

constexpr GraphPos kMain{100, 50};

// Fills the state in the order main, graph, offset, size, on-top. The defaults, size 0 and on top,
// are the values under which the tables below expect the graph to follow, so a case names them
// only to show that another value stops a move.
GraphPlacementState State(GraphPos graph, GraphPos offset, int size = 0, bool onTop = true)
{
    return {kMain, graph, offset, size, onTop};
}

}  // namespace

TEST(GraphPlacementTest, WindowSizes)
{
    EXPECT_EQ(GraphWindowSize(0), (GraphPos{896, 370}));
    EXPECT_EQ(GraphWindowSize(1), (GraphPos{1266, 602}));
    EXPECT_EQ(GraphWindowSize(2), (GraphPos{1266, 602}));
    // Size 7 has no box of its own and gets the one of size 0.
    EXPECT_EQ(GraphWindowSize(7), (GraphPos{896, 370}));
}

TEST(GraphPlacementTest, ShowingThePage)
{
    struct Case {
        const char* name;
        GraphPlacementState state;
        bool lc;
        // An empty optional means the graph stays where it is. The two moves are compared apart,
        // because a show can ask for both, one or neither.
        std::optional<GraphMove> first;
        std::optional<GraphMove> second;
    };
    // A move pairs a screen position with the offset from the main window that yields it: 100 +
    // 216 = 316 and 50 + 245 = 295. The lower spot keeps x and lies 150 further down, at 50 + 395
    // = 445.
    const GraphMove standard{{316, 295}, {216, 245}};
    const GraphMove lower{{316, 445}, {216, 395}};
    // A graph at {0, 0} goes to the standard spot even with LC ticked; the lower spot needs a
    // graph already standing at the standard one. The graph at {500, 500} returns to main plus its
    // saved offset, 100 + 40 = 140 and 50 + 30 = 80.
    const Case cases[] = {
        {"never placed", State({0, 0}, {300, 265}), false, standard, standard},
        {"never placed, LC", State({0, 0}, {300, 265}), true, standard, standard},
        {"never placed, not on top", State({0, 0}, {300, 265}, 0, false), false, standard, std::nullopt},
        {"standard, LC ticked", State({316, 295}, {216, 245}), true, std::nullopt, lower},
        {"lower, LC unticked", State({316, 445}, {216, 395}), false, std::nullopt, standard},
        {"elsewhere", State({500, 500}, {40, 30}), false, std::nullopt, GraphMove{{140, 80}, {40, 30}}},
        {"not on top", State({500, 500}, {40, 30}, 0, false), true, std::nullopt, std::nullopt},
        {"x1.5", State({0, 0}, {300, 265}, 1), false, std::nullopt, std::nullopt},
        {"Ex", State({316, 295}, {216, 245}, 2), true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const GraphShowMoves moves = GraphMovesOnShow(c.state, c.lc);
        EXPECT_EQ(moves.first, c.first) << c.name;
        EXPECT_EQ(moves.second, c.second) << c.name;
    }
}

TEST(GraphPlacementTest, TogglingLc)
{
    struct Case {
        GraphPlacementState state;
        bool lcNow;
        std::optional<GraphMove> move;
    };
    // A toggle moves the graph only from the exact spot it is leaving. At x 320, four pixels off
    // the standard spot, the graph counts as placed by hand and stays.
    const Case cases[] = {
        {State({316, 295}, {216, 245}), true, GraphMove{{316, 445}, {216, 395}}},
        {State({316, 445}, {216, 395}), false, GraphMove{{316, 295}, {216, 245}}},
        {State({316, 295}, {216, 245}), false, std::nullopt},
        {State({320, 295}, {220, 245}), true, std::nullopt},
        {State({316, 295}, {216, 245}, 1), true, std::nullopt},
        {State({316, 295}, {216, 245}, 0, false), true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphMoveOnLcToggle(c.state, c.lcNow), c.move) << c.state.graph.x << "," << c.state.graph.y;
}

TEST(GraphPlacementTest, FollowingTheMainWindowAndAlwaysOnTop)
{
    // The graph's own {9, 9} plays no part: the result is main plus the saved offset, 50 + 395 =
    // 445 for y.
    EXPECT_EQ(GraphMoveOnMainMoved(State({9, 9}, {216, 395})), (GraphMove{{316, 445}, {216, 395}}));
    EXPECT_EQ(GraphMoveOnMainMoved(State({9, 9}, {216, 395}, 2)), std::nullopt);
    EXPECT_EQ(GraphMoveOnMainMoved(State({9, 9}, {216, 395}, 0, false)), std::nullopt);
    // Here the saved offset {1, 1} is ignored as well; the flag picks the lower or the standard
    // spot, and the move carries the new offset.
    EXPECT_EQ(GraphMoveOnTop(State({9, 9}, {1, 1}), true), (GraphMove{{316, 445}, {216, 395}}));
    EXPECT_EQ(GraphMoveOnTop(State({9, 9}, {1, 1}), false), (GraphMove{{316, 295}, {216, 245}}));
    EXPECT_EQ(GraphMoveOnTop(State({9, 9}, {1, 1}, 1), false), std::nullopt);
}

TEST(GraphPlacementTest, TheGraphFollowsThePageWhileACornerIsInsideTheMainWindow)
{
    const GraphBox main{100, 50, 1100, 850};
    struct Case {
        GraphBox graph;
        bool follows;
    };
    // The last box starts at x 1100, equal to the main window's right edge, so that edge is
    // exclusive.
    const Case cases[] = {
        {{316, 295, 1212, 665}, true},    // top-left inside
        {{-500, -300, 396, 70}, true},    // bottom-right inside
        {{1200, 900, 2096, 1270}, false}, // beside it
        {{0, 0, 50, 40}, false},
        {{1100, 100, 1996, 470}, false},  // the right edge is outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphFollowsPage(main, c.graph), c.follows) << c.graph.left << "," << c.graph.top;
}

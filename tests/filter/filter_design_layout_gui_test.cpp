// The Filter Design pages' layout against their "x1" graph. The graph floats at a
// fixed offset from the main window's outer top-left corner, 150 pixels lower while
// "LC" is ticked; a window manager's title bar moves the client area, and with it
// every control, down against the graph. No control of either page or of the main
// window may lie under the graph at either offset, with or without a title bar, and
// the main window placed at (100, 100) must still fit a 1920 x 1080 screen.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

// A title bar's height, and none: the client area's offset below the outer corner.
constexpr int kFrames[] = {0, 30};

class LayoutTest : public FilterDesignPage {
protected:
    // The graph's outer rectangle relative to the main window's outer corner, as the
    // page places it with "LC" unticked and ticked (the box is left as it was).
    std::vector<QRect> GraphSpots(PageId page)
    {
        CFilterDesignDlg* design = Page<CFilterDesignDlg>(page);
        std::vector<QRect> spots;
        for (int n = 0; n < 2; ++n) {
            const QRect graph = design->Graph().GetWindow()->frameGeometry();
            spots.push_back(graph.translated(-Window().GetWindow()->frameGeometry().topLeft()));
            MainWindowFixture::Click(page, page == PageId::FilterDesign ? kShowLc : TwinId(kShowLc));
        }
        return spots;
    }

    // Every control of a window (shown or hidden: a hidden one may be shown by a
    // mode), in the main window's client coordinates. Page windows and windows of
    // their own that sit on the main window are not its controls.
    static std::vector<QWidget*> ControlsOf(QWidget* window)
    {
        std::vector<QWidget*> controls;
        for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && !w->objectName().startsWith(QStringLiteral("dlg")))
                controls.push_back(w);
        }
        return controls;
    }

    static std::string Describe(QWidget* w)
    {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            text = group->title();
        return (w->objectName() + " \"" + text + "\"").toStdString();
    }

    // Checks the shown page's and the main window's controls against both graph spots.
    void ExpectNothingUnderTheGraph(PageId page)
    {
        const std::vector<QRect> spots = GraphSpots(page);
        ASSERT_EQ(spots.size(), 2u);
        // The graph keeps its size and offsets; the controls make room for it.
        EXPECT_EQ(spots[0], QRect(216, 245, 896, 370));
        EXPECT_EQ(spots[1], QRect(216, 395, 896, 370));
        QWidget* main = Window().GetWindow();
        std::vector<QWidget*> controls = ControlsOf(Page<CFilterDesignDlg>(page)->GetWindow());
        const size_t pageControls = controls.size();
        for (QWidget* w : ControlsOf(main))
            controls.push_back(w);
        EXPECT_GT(pageControls, 150u);
        EXPECT_GT(controls.size() - pageControls, 40u);
        for (int frame : kFrames) {
            for (QWidget* w : controls) {
                const QRect rect(w->mapTo(main, QPoint(0, 0)) + QPoint(0, frame), w->size());
                for (const QRect& graph : spots)
                    EXPECT_FALSE(rect.intersects(graph))
                        << Describe(w) << " at " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                        << rect.height() << " under the graph at " << graph.x() << "," << graph.y()
                        << ", title bar " << frame;
            }
        }
    }
};

TEST_F(LayoutTest, NoControlOfEitherPageOrOfTheMainWindowLiesUnderTheGraph)
{
    ShowDesign();
    ExpectNothingUnderTheGraph(PageId::FilterDesign);
    // Two-chip mode shows the third tab row and the chip-2 page.
    ShowDesignWF();
    ExpectNothingUnderTheGraph(PageId::FilterDesignWF);
}

TEST_F(LayoutTest, TheMainWindowWithATitleBarFitsTheScreenAndHoldsThePage)
{
    ShowDesign();
    QWidget* main = Window().GetWindow();
    const QRect screen(0, 0, 1920, 1080);
    for (int frame : kFrames) {
        const QRect outer(100, 100, main->width(), main->height() + frame);
        EXPECT_TRUE(screen.contains(outer)) << outer.width() << "x" << outer.height();
    }
    // The page, and so every one of its controls, lies inside the client area.
    for (PageId page : {PageId::FilterDesign, PageId::FilterDesignWF}) {
        if (page == PageId::FilterDesignWF)
            ShowDesignWF();
        QWidget* w = Page<CFilterDesignDlg>(page)->GetWindow();
        EXPECT_TRUE(main->rect().contains(QRect(w->mapTo(main, QPoint(0, 0)), w->size())));
        for (QWidget* c : ControlsOf(w))
            EXPECT_TRUE(w->rect().contains(c->geometry())) << Describe(c);
    }
}

}  // namespace

// The dialog layer's modal runs, timers, grids, focus, selection and colour
// controls, driven as a user would drive them.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "platform/dialog_template.h"
#include "platform/ui/gui_thread.h"
#include "platform/ui/qt_dialog.h"

namespace {

constexpr int kEdit = 2001;
constexpr int kMemo = 2002;
constexpr int kButton = 2003;
constexpr int kCheck = 2004;
constexpr int kDropList = 2005;
constexpr int kCombo = 2006;
constexpr int kList = 2007;
constexpr int kSlider = 2008;
constexpr int kGrid = 2010;
constexpr int kLabel = 2011;
constexpr int kRadio = 2012;
constexpr int kHSlider = 2013;

constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, kEdit, "", {10, 10, 100, 24}, kStyleNone},
    {ControlKind::Edit, kMemo, "", {10, 40, 200, 60}, kStyleMultiLine},
    {ControlKind::Button, kButton, "Send", {10, 110, 80, 28}, kStyleNone},
    {ControlKind::CheckBox, kCheck, "Link", {100, 110, 80, 28}, kStyleNone},
    {ControlKind::ComboBox, kDropList, "", {10, 150, 120, 26}, kStyleNone},
    {ControlKind::ComboBox, kCombo, "", {140, 150, 120, 26}, kStyleEditable},
    {ControlKind::ListBox, kList, "", {10, 190, 120, 100}, kStyleNone},
    {ControlKind::Slider, kSlider, "", {300, 10, 30, 220}, kStyleVertical},
    {ControlKind::Grid, kGrid, "", {350, 10, 330, 200}, kStyleNone},
    {ControlKind::Static, kLabel, "Gain", {140, 190, 120, 40}, kStyleNone},
    {ControlKind::Radio, kRadio, "On", {140, 240, 80, 24}, kStyleGroupStart},
    {ControlKind::Slider, kHSlider, "", {350, 230, 220, 30}, kStyleNone},
};
constexpr DialogTemplate kTemplate{901, "Controls", 700, 320, kControls};
// Uses the same controls; only the window's own flags and size differ.
constexpr DialogTemplate kToolTemplate{902, "", 100, 80, kControls, kDialogToolWindow | kDialogNoCaption};

// Records every hook as "<id>:<what>".
class ControlsPage : public CDialog {
public:
    ControlsPage() : CDialog(kTemplate)
    {
        // Each control gets each hook, fitting or not, so an event raised by the wrong control or
        // of the wrong kind lands in the log instead of going unnoticed. The id is copied into
        // each handler as text.
        for (const ControlTemplate& c : kControls) {
            const std::string id = std::to_string(c.id) + ":";
            OnClicked(c.id, [this, id] { Add(id + "click"); });
            OnEditChange(c.id, [this, id](const std::string& t) { Add(id + "edit:" + t); });
            OnSelChange(c.id, [this, id](int i) { Add(id + "sel:" + std::to_string(i)); });
            OnSetFocus(c.id, [this, id] { Add(id + "setfocus"); });
            OnKillFocus(c.id, [this, id] { Add(id + "killfocus"); });
            OnSliderPressed(c.id, [this, id](int p) { Add(id + "pressed:" + std::to_string(p)); });
            OnSliderMoved(c.id, [this, id](int p) { Add(id + "moved:" + std::to_string(p)); });
            OnSliderReleased(c.id, [this, id](int p) { Add(id + "released:" + std::to_string(p)); });
            OnSliderAction(c.id, [this, id](int p) { Add(id + "action:" + std::to_string(p)); });
            OnSliderKeyUp(c.id, [this, id](int p) { Add(id + "keyup:" + std::to_string(p)); });
            OnGridSelChange(c.id, [this, id](int r, int col) {
                Add(id + "gridsel:" + std::to_string(r) + "," + std::to_string(col));
            });
            OnGridEndEdit(c.id, [this, id](int r, int col, const std::string& t) {
                Add(id + "gridedit:" + std::to_string(r) + "," + std::to_string(col) + ":" + t);
            });
        }
    }
    void Add(std::string event) { events.push_back(std::move(event)); }

    std::vector<std::string> events;
    std::vector<int> timers;
    // Both handlers are optional: with no onInit the dialog starts normally, and with no onTimer
    // the ticks are just recorded.
    std::function<void(int)> onTimer;
    std::function<bool()> onInit;
    std::vector<QSize> sizes;

protected:
    bool OnInitDialog() override { return onInit ? onInit() : true; }
    bool PreTranslateKey(int focusId, QKeyEvent*) override
    {
        // Where a page reads the slider before the key moves it.
        if (focusId == kSlider || focusId == kHSlider)
            Add(std::to_string(focusId) + ":key:" + std::to_string(GetSliderPos(focusId)));
        return false;
    }
    void OnSize(int width, int height) override { sizes.emplace_back(width, height); }
    void OnTimer(int id) override
    {
        timers.push_back(id);
        if (onTimer)
            onTimer(id);
    }
};

template <class T>
T* Control(ControlsPage& page, int id)
{
    auto* w = qobject_cast<T*>(page.GetControl(id));
    // Reports a wrong id or type without ending the test, and the caller still gets the null
    // pointer.
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Processes events until `done` holds; the bound only keeps a broken build from
// hanging, it is no timing check.
template <class Pred>
bool ProcessUntil(Pred done)
{
    return QTest::qWaitFor(done, 20000);
}

void FillLists(CDialog& page)
{
    for (int id : {kDropList, kCombo, kList}) {
        // Emptied first, so that a second call leaves three entries and not six.
        page.ComboResetContent(id);
        for (const char* item : {"A", "B", "C"})
            page.ComboAddString(id, item);
    }
}

void FillGrid(CDialog& page)
{
    // Three rows by four columns with the first of each fixed, so the cells a user can edit are
    // rows 1 and 2 of columns 1 to 3. Sizes come before texts, since a text needs its cell to
    // exist.
    page.GridSetRowCount(kGrid, 3);
    page.GridSetColumnCount(kGrid, 4);
    page.GridSetFixedRowCount(kGrid, 1);
    page.GridSetFixedColumnCount(kGrid, 1);
    page.GridSetItemText(kGrid, 0, 1, "0");
    page.GridSetItemText(kGrid, 1, 0, "00");
    page.GridSetItemText(kGrid, 1, 1, "5A");
}

QPoint CellCenter(QTableWidget* grid, int row, int column)
{
    // The point is in the viewport's coordinates, so clicks made with it must go to
    // grid->viewport() and not to the grid. The cell must have an item.
    return grid->visualItemRect(grid->item(row, column)).center();
}

class DialogControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.Create(nullptr));
        m_page.ShowWindow(true);
        QWidget* window = m_page.GetWindow();
        window->activateWindow();
        // Focus moves reach the controls only in an active window, so the focus hooks could not be
        // checked before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        FillLists(m_page);
        FillGrid(m_page);
        // Each test starts from a known focus, and what the preparation recorded is dropped once
        // its queued events have run.
        m_page.SetFocusItem(kEdit);
        QCoreApplication::processEvents();
        m_page.events.clear();
    }
    ControlsPage m_page;
};

TEST(DialogControlsWithoutWindow, TheAccessorsDoNothing)
{
    ControlsPage page;
    page.SetTimer(1, 1);
    page.KillTimer(1);
    page.EnableWindow(true);
    page.Invalidate();
    page.EndDialog(IDOK);
    page.SetItemFont(kEdit, "Arial", 9);
    page.SetItemBkColor(kEdit, 0xFF);
    page.SetItemTextColor(kEdit, 0xFF);
    FillGrid(page);
    EXPECT_FALSE(page.IsWindowEnabled());
    EXPECT_EQ(page.GridGetRowCount(kGrid), 0);
    EXPECT_EQ(page.GridGetItemText(kGrid, 1, 1), "");
    EXPECT_TRUE(page.timers.empty());
    // Nothing asked for before the window existed is kept for later: the new grid has no rows, and
    // the edit field has neither colour.
    ASSERT_TRUE(page.Create(nullptr));
    EXPECT_EQ(page.GridGetRowCount(kGrid), 0);
    EXPECT_TRUE(page.GetControl(kEdit)->styleSheet().isEmpty());
}

TEST_F(DialogControls, FillingFromCodeFiresNoHookAndTheUserFiresItOnce)
{
    struct Case {
        const char* name;
        int id;
        // Sets the control up from code, which must record nothing.
        std::function<void(CDialog&)> fill;
        // One action by the user, which must record exactly the expected events.
        std::function<void(ControlsPage&)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"line edit", kEdit, [](CDialog& p) { p.SetItemText(kEdit, "12"); },
         [](ControlsPage& p) { QTest::keyClicks(p.GetControl(kEdit), "3"); }, {"2001:edit:123"}},
        {"multi-line edit", kMemo, [](CDialog& p) { p.SetItemText(kMemo, "a\r\nb"); },
         [](ControlsPage& p) {
             // The caret has to go to the end first, so that the c follows the last line. The hook
             // gives line breaks as \r\n, as they were set.
             QTest::keyClick(p.GetControl(kMemo), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(p.GetControl(kMemo), "c");
         },
         {"2002:edit:a\r\nbc"}},
        {"multi-line edit appended", kMemo, [](CDialog& p) { p.SetItemText(kMemo, ""); p.AppendItemText(kMemo, "x\r\n"); },
         [](ControlsPage& p) { QTest::keyClicks(p.GetControl(kMemo), "y"); }, {"2002:edit:x\r\ny"}},
        {"button", kButton, [](CDialog& p) { p.SetItemText(kButton, "Go"); },
         [](ControlsPage& p) { QTest::mouseClick(p.GetControl(kButton), Qt::LeftButton); }, {"2003:click"}},
        {"check box", kCheck, [](CDialog& p) { p.SetCheck(kCheck, true); },
         [](ControlsPage& p) { QTest::mouseClick(p.GetControl(kCheck), Qt::LeftButton); }, {"2004:click"}},
        {"radio", kRadio, [](CDialog& p) { p.SetCheck(kRadio, true); p.SetCheck(kRadio, false); },
         [](ControlsPage& p) { QTest::mouseClick(p.GetControl(kRadio), Qt::LeftButton); }, {"2012:click"}},
        {"drop list by key", kDropList,
         [](CDialog& p) {
             FillLists(p);
             p.ComboSetCurSel(kDropList, 0);
             // Setting a drop list's text selects the matching entry, here index 1, so Down moves
             // to 2.
             p.SetItemText(kDropList, "B");
         },
         [](ControlsPage& p) { QTest::keyClick(p.GetControl(kDropList), Qt::Key_Down); }, {"2005:sel:2"}},
        {"combo edit part", kCombo,
         [](CDialog& p) {
             FillLists(p);
             p.SetItemText(kCombo, "x");
             // Choosing an entry replaces the typed x with B, so the user's 7 gives B7.
             p.ComboSetCurSel(kCombo, 1);
         },
         [](ControlsPage& p) { QTest::keyClicks(Control<QComboBox>(p, kCombo)->lineEdit(), "7"); }, {"2006:edit:B7"}},
        {"combo list by key", kCombo, [](CDialog& p) { p.ComboSetCurSel(kCombo, 0); },
         [](ControlsPage& p) { QTest::keyClick(p.GetControl(kCombo), Qt::Key_Down); }, {"2006:sel:1"}},
        {"list box by key", kList,
         [](CDialog& p) {
             // Refilling clears the old selection, so the start entry is set after it and Down
             // goes from 0 to 1.
             FillLists(p);
             p.ComboSetCurSel(kList, 0);
         },
         [](ControlsPage& p) { QTest::keyClick(p.GetControl(kList), Qt::Key_Down); }, {"2007:sel:1"}},
        {"list box by mouse", kList, [](CDialog& p) { p.ComboSetCurSel(kList, 0); },
         [](ControlsPage& p) {
             auto* list = Control<QListWidget>(p, kList);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
         },
         {"2007:sel:2"}},
        {"slider by key", kSlider,
         [](CDialog& p) {
             p.SetSliderRange(kSlider, 0, 255);
             // Position 100 is away from both ends. Up takes one off, and the new position is
             // reported for the move and again when the key comes up.
             p.SetSliderPos(kSlider, 100);
         },
         [](ControlsPage& p) { QTest::keyClick(p.GetControl(kSlider), Qt::Key_Up); },
         // The key hook still sees the old position; the track bar counts down going up.
         {"2008:key:100", "2008:action:99", "2008:keyup:99"}},
        {"grid cell by mouse", kGrid, [](CDialog& p) { FillGrid(p); p.GridSetItemText(kGrid, 2, 2, "7F"); },
         [](ControlsPage& p) {
             auto* grid = Control<QTableWidget>(p, kGrid);
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 1));
         },
         {"2010:gridsel:2,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus moves before the log is cleared; otherwise its own hooks would count as events
        // of the fill.
        m_page.SetFocusItem(c.id);
        m_page.events.clear();
        c.fill(m_page);
        // The text after << is worked out only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(m_page.events.empty()) << m_page.events.front();
        c.act(m_page);
        // Comparing the whole list also catches a hook that fires twice.
        EXPECT_EQ(m_page.events, c.expected);
    }
}

TEST_F(DialogControls, AppendedTextStopsAtTheLimitAndControlsFollowTheSize)
{
    m_page.SetItemText(kMemo, "");
    m_page.AppendItemText(kMemo, "ab\r\n");
    m_page.AppendItemText(kMemo, "cd");
    EXPECT_EQ(m_page.GetItemText(kMemo), "ab\r\ncd");
    // The limit counts a line break as one: ab, break and cd make 5 of 7, so ef still fits and gh
    // is cut. GetItemText gives the same break back as two characters.
    m_page.LimitText(kMemo, 7);
    m_page.AppendItemText(kMemo, "efgh");   // room for two more characters
    m_page.AppendItemText(kMemo, "ij");
    EXPECT_EQ(m_page.GetItemText(kMemo), "ab\r\ncdef");

    // Sizes reported while the window came up are dropped, so the one entry expected is from this
    // resize.
    m_page.sizes.clear();
    m_page.ResizeWindow(640, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.sizes, std::vector<QSize>{QSize(640, 300)});
    m_page.MoveItem(kButton, 5, 6, 70, 20);
    EXPECT_EQ(m_page.GetControl(kButton)->geometry(), QRect(5, 6, 70, 20));
}

TEST(DialogWindow, AWindowTakenByItsQtParentIsForgottenAndToolWindowsFloat)
{
    auto parent = std::make_unique<QWidget>();
    ControlsPage page;
    ASSERT_TRUE(page.Create(parent.get()));
    page.SetTimer(3, 1);
    // Qt deletes a widget's children with it, so the page's window goes without the page asking
    // for it. The page must notice, or its next call would use a deleted window.
    parent.reset();
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(page.GetControl(kEdit), nullptr);
    page.SetItemText(kEdit, "x");
    ASSERT_TRUE(page.Create(nullptr));
    // The text set while there was no window is gone, and the new window starts from the template.
    EXPECT_EQ(page.GetItemText(kEdit), "");

    CDialog tool(kToolTemplate);
    QWidget owner;
    // With the second argument true the window stays a window of its own although it has an owner;
    // without it, it would become part of the owner's area.
    ASSERT_TRUE(tool.Create(&owner, true));
    EXPECT_TRUE(tool.GetWindow()->isWindow());
    EXPECT_EQ(tool.GetWindow()->windowType(), Qt::Tool);
    EXPECT_TRUE(tool.GetWindow()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(page.GetWindow()->windowType(), Qt::Window);
}

TEST_F(DialogControls, GridKeepsFixedCellsAsHeadersAndReportsUserEdits)
{
    EXPECT_EQ(m_page.GridGetRowCount(kGrid), 3);
    EXPECT_EQ(m_page.GridGetColumnCount(kGrid), 4);
    EXPECT_EQ(m_page.GridGetItemText(kGrid, 0, 1), "0");
    EXPECT_EQ(m_page.GridGetItemText(kGrid, 1, 1), "5A");
    // An empty cell and one outside the grid both read as an empty text, so a caller can't tell
    // them apart this way.
    EXPECT_EQ(m_page.GridGetItemText(kGrid, 2, 3), "");
    EXPECT_EQ(m_page.GridGetItemText(kGrid, 9, 9), "");
    auto* grid = Control<QTableWidget>(m_page, kGrid);
    struct Cell {
        int row;
        int column;
        bool editable;
    };
    // Row 0 and column 0 are the headers and refuse editing, including header cells that were
    // given no text.
    for (const Cell c : {Cell{0, 0, false}, Cell{0, 2, false}, Cell{2, 0, false}, Cell{1, 1, true}, Cell{2, 3, true}})
        EXPECT_EQ((grid->item(c.row, c.column)->flags() & Qt::ItemIsEditable) != 0, c.editable) << c.row << c.column;

    m_page.SetFocusItem(kGrid);
    m_page.events.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
    // F2 opens the cell's editor, a separate widget inside the grid that takes the focus, so the
    // keys go to that widget.
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    ASSERT_TRUE(grid->isAncestorOf(editor));
    QTest::keyClicks(editor, "3C");
    QTest::keyClick(editor, Qt::Key_Return);
    // Without this the edit would not have been reported yet when the list is compared.
    QCoreApplication::processEvents();   // the delegate commits from the queue
    // The editor took the focus inside the grid: no focus hook for that.
    EXPECT_EQ(m_page.events, (std::vector<std::string>{"2010:gridsel:1,2", "2010:gridedit:1,2:3C"}));
    EXPECT_EQ(m_page.GridGetItemText(kGrid, 1, 2), "3C");

    // A fixed cell takes no click into an editor; more rows come as plain cells.
    m_page.GridSetRowCount(kGrid, 5);
    EXPECT_TRUE(grid->item(4, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(4, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(DialogControls, FocusHooksFollowTheFocusButNotIntoADropDown)
{
    // Begins somewhere other than the edit field, which has the focus, and ends there, so each
    // step is a real move.
    const int ids[] = {kMemo, kButton, kCheck, kDropList, kCombo, kList, kSlider, kGrid, kEdit};
    int previous = kEdit;
    for (int id : ids) {
        m_page.events.clear();
        m_page.SetFocusItem(id);
        // The old control is told before the new one, and each once.
        const std::vector<std::string> expected{std::to_string(previous) + ":killfocus",
                                                std::to_string(id) + ":setfocus"};
        EXPECT_EQ(m_page.events, expected) << id;
        EXPECT_EQ(m_page.GetFocusId(), id);
        previous = id;
    }
    // The Tab key moves it as well.
    m_page.SetFocusItem(kButton);
    m_page.events.clear();
    QTest::keyClick(m_page.GetControl(kButton), Qt::Key_Tab);
    EXPECT_EQ(m_page.events, (std::vector<std::string>{"2003:killfocus", "2004:setfocus"}));

    for (int id : {kDropList, kCombo}) {
        m_page.SetFocusItem(id);
        m_page.events.clear();
        auto* combo = Control<QComboBox>(m_page, id);
        // Opening the list moves Qt's focus into the popup and closing it brings it back. To the
        // page the combo box had the focus all along, so no hook may fire.
        combo->showPopup();
        QCoreApplication::processEvents();
        combo->hidePopup();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_page.events.empty()) << id << " " << m_page.events.front();
    }
}

TEST_F(DialogControls, SliderMouseHooksCountAsATrackBar)
{
    m_page.SetSliderRange(kSlider, 0, 255);
    m_page.SetSliderPos(kSlider, 100);
    m_page.SetFocusItem(kSlider);
    m_page.events.clear();
    auto* slider = Control<QSlider>(m_page, kSlider);
    // The thumb's place depends on the style, so it is asked for instead of assumed. The option is
    // filled by hand because the slider's own function for it is not public.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // A vertical slider has its minimum at the bottom, which the style calls upside down; without
    // this it would give the thumb's mirror position.
    option.upsideDown = !slider->invertedAppearance();
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(slider, handle + QPoint(0, 40));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(0, 40));
    // The checks below read the first, last and last but one entries, so the test must stop here
    // if there are fewer.
    ASSERT_GE(m_page.events.size(), 3u);
    EXPECT_EQ(m_page.events.front(), "2008:pressed:100");
    // Down is toward the maximum of a track bar.
    const int end = m_page.GetSliderPos(kSlider);
    EXPECT_GT(end, 100);
    // How far 40 pixels go depends on the style, so the end position is read back. The last move
    // and the release must both agree with it.
    EXPECT_EQ(m_page.events[m_page.events.size() - 2], "2008:moved:" + std::to_string(end));
    EXPECT_EQ(m_page.events.back(), "2008:released:" + std::to_string(end));

    // A click on the groove below the thumb pages toward the maximum; the button
    // going up ends that scroll too.
    m_page.events.clear();
    // Three pixels from the lower edge, which is below the thumb after the drag.
    const QPoint groove(handle.x(), slider->height() - 3);
    QTest::mousePress(slider, Qt::LeftButton, {}, groove);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, groove);
    const int paged = m_page.GetSliderPos(kSlider);
    EXPECT_GT(paged, end);
    EXPECT_EQ(m_page.events, (std::vector<std::string>{"2008:action:" + std::to_string(paged),
                                                       "2008:released:" + std::to_string(paged)}));

    // A key the slider leaves travels up to the window; the page sees it once.
    m_page.events.clear();
    QTest::keyClick(slider, Qt::Key_F5);
    EXPECT_EQ(m_page.events, std::vector<std::string>{"2008:key:" + std::to_string(paged)});
}

// Wheel turns over a control: 120 is one notch, forward when positive.
void TurnWheel(QWidget* w, int delta)
{
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

TEST_F(DialogControls, SlidersStepAsATrackBarByKeyAndWheel)
{
    struct Step {
        const char* name;
        Qt::Key key;   // Key_unknown: the wheel
        int wheel;
        int position;  // after the step; 0-100 has a page of 20
    };
    const Step steps[] = {
        {"Left", Qt::Key_Left, 0, 49},
        {"Up", Qt::Key_Up, 0, 48},
        {"Right", Qt::Key_Right, 0, 49},
        {"Down", Qt::Key_Down, 0, 50},
        {"Page Up", Qt::Key_PageUp, 0, 30},
        {"Page Down", Qt::Key_PageDown, 0, 50},
        {"Page Down again", Qt::Key_PageDown, 0, 70},
        {"Home", Qt::Key_Home, 0, 0},
        {"End", Qt::Key_End, 0, 100},
        {"a notch forward", Qt::Key_unknown, 120, 99},
        {"a notch back", Qt::Key_unknown, -120, 100},
        {"two notches forward", Qt::Key_unknown, 240, 98},
        {"half a notch", Qt::Key_unknown, 60, 98},
        {"the other half", Qt::Key_unknown, 60, 97},
    };
    // The same positions on both: a vertical slider counts from its top.
    for (int id : {kHSlider, kSlider}) {
        m_page.SetSliderRange(id, 0, 100);
        m_page.SetSliderPos(id, 50);
        m_page.SetFocusItem(id);
        auto* slider = Control<QSlider>(m_page, id);
        const std::string tag = std::to_string(id) + ":";
        int before = 50;
        for (const Step& s : steps) {
            SCOPED_TRACE(tag + s.name);
            m_page.events.clear();
            std::vector<std::string> expected;
            if (s.key != Qt::Key_unknown) {
                QTest::keyClick(slider, s.key);
                const std::string at = std::to_string(s.position);
                expected = {tag + "key:" + std::to_string(before), tag + "action:" + at, tag + "keyup:" + at};
            } else {
                TurnWheel(slider, s.wheel);
                // Each notch is one scroll of one line: its action, then its end.
                for (int p = before; p != s.position;) {
                    p += s.position > p ? 1 : -1;
                    expected.push_back(tag + "action:" + std::to_string(p));
                    expected.push_back(tag + "released:" + std::to_string(p));
                }
            }
            EXPECT_EQ(m_page.GetSliderPos(id), s.position);
            EXPECT_EQ(m_page.events, expected);
            before = s.position;
        }
        // Home put a vertical thumb at the top, where Qt has its maximum.
        QTest::keyClick(slider, Qt::Key_Home);
        EXPECT_EQ(slider->value(), id == kSlider ? slider->maximum() : slider->minimum());
    }

    // A slider whose page keeps the wheel out stays where it is, as a disabled one does.
    m_page.IgnoreSliderWheel(kHSlider);
    m_page.EnableItem(kSlider, false);
    m_page.events.clear();
    TurnWheel(m_page.GetControl(kHSlider), -120);
    TurnWheel(m_page.GetControl(kSlider), 120);
    EXPECT_EQ(m_page.GetSliderPos(kHSlider), 0);
    EXPECT_EQ(m_page.GetSliderPos(kSlider), 0);
    EXPECT_TRUE(m_page.events.empty());
}

TEST_F(DialogControls, ALimitHoldsTheUserButKeepsTheProgramsTextWhole)
{
    auto* edit = Control<QLineEdit>(m_page, kEdit);
    m_page.SetItemText(kEdit, "-10.53");
    m_page.LimitText(kEdit, 5);
    EXPECT_EQ(m_page.GetItemText(kEdit), "-10.53") << "a text already there";
    m_page.SetItemText(kEdit, "-123.45");
    EXPECT_EQ(m_page.GetItemText(kEdit), "-123.45") << "a text set afterwards";
    EXPECT_EQ(edit->text(), "-123.45");

    m_page.SetFocusItem(kEdit);
    QTest::keyClick(edit, Qt::Key_End);
    m_page.events.clear();
    // Over the limit the user types nothing; deleting works, and typing again
    // takes characters up to the limit only.
    QTest::keyClick(edit, Qt::Key_7);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_9);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "98");
    EXPECT_EQ(m_page.GetItemText(kEdit), "-1239");
    EXPECT_EQ(m_page.events,
              (std::vector<std::string>{"2001:edit:-123.4", "2001:edit:-123.", "2001:edit:-123", "2001:edit:-1239"}));

    // Back at the limit from the middle of the text, the cursor stays where it was.
    m_page.SetItemText(kEdit, "-10.53");
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Delete);   // "-1.53"
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(m_page.GetItemText(kEdit), "-2.53");

    // A paste takes what fits.
    QApplication::clipboard()->setText(QStringLiteral("ABCDEFG"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_page.GetItemText(kEdit), "ABCDE");

    // A combo box's edit part alike.
    auto* combo = Control<QComboBox>(m_page, kCombo);
    m_page.LimitText(kCombo, 3);
    m_page.SetItemText(kCombo, "ABCDEF");
    EXPECT_EQ(m_page.GetItemText(kCombo), "ABCDEF");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "WXYZ");
    EXPECT_EQ(m_page.GetItemText(kCombo), "WXY");
}

TEST_F(DialogControls, AResetBackgroundIsTheControlsOwnAgain)
{
    const QColor own = m_page.GetControl(kEdit)->grab().toImage().pixelColor(4, 4);
    // A COLORREF holds blue in its high byte and red in its low one, so 0x00FF8000 is red 0x00,
    // green 0x80, blue 0xFF.
    m_page.SetItemBkColor(kEdit, 0x00FF8000);
    EXPECT_EQ(m_page.GetControl(kEdit)->grab().toImage().pixelColor(4, 4), QColor(0x00, 0x80, 0xFF));
    // Set before the reset to show that taking the background away leaves the text colour alone.
    m_page.SetItemTextColor(kEdit, 0x000000E0);
    m_page.ResetItemBkColor(kEdit);
    EXPECT_EQ(m_page.GetControl(kEdit)->grab().toImage().pixelColor(4, 4), own);
    EXPECT_TRUE(m_page.GetControl(kEdit)->styleSheet().contains("color"));
    // Needed beside the line above, since background-color would also contain the word color.
    EXPECT_FALSE(m_page.GetControl(kEdit)->styleSheet().contains("background"));
}

TEST_F(DialogControls, ColorsAndFontsShowOnTheControls)
{
    constexpr COLORREF kBack = 0x00336699;   // red 0x99, green 0x66, blue 0x33
    constexpr COLORREF kText = 0x000000E0;   // red
    const QColor back(0x99, 0x66, 0x33);
    for (int id : {kLabel, kButton, kCheck, kEdit}) {
        m_page.SetItemBkColor(id, kBack);
        m_page.SetItemTextColor(id, kText);
        const QImage image = m_page.GetControl(id)->grab().toImage();
        // Sampled at the right edge, halfway down and four pixels in, clear of both the text and
        // the border.
        EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() / 2), back) << id;
    }
    m_page.SetItemText(kLabel, "WWWW");
    m_page.SetItemFont(kLabel, "Arial", 20, true);
    const QImage label = m_page.GetControl(kLabel)->grab().toImage();
    int reddish = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            // Smoothed letters blend into the background, so pixels near the text colour are
            // counted instead of exact ones. The background itself can't count: its red is 0x99,
            // below 0xC0.
            reddish += c.red() > 0xC0 && c.green() < 0x50 && c.blue() < 0x50;
        }
    }
    EXPECT_GT(reddish, 20) << "text drawn in the text colour";

    struct Case {
        const char* family;
        bool fixedPitch;
    };
    // These are Windows font names. Where one is not installed another family has to take its
    // place, one that really exists and is of fixed width exactly when the name asked for is.
    for (const Case c : {Case{"MS Shell Dlg", false}, Case{"MS Sans Serif", false}, Case{"Tahoma", false},
                         Case{"Courier New", true}}) {
        m_page.SetItemFont(kEdit, c.family, 9, true);
        const QFont font = m_page.GetControl(kEdit)->font();
        EXPECT_TRUE(QFontDatabase::families().contains(font.family())) << c.family << " " << font.family().toStdString();
        EXPECT_EQ(QFontDatabase::isFixedPitch(font.family()), c.fixedPitch) << c.family;
        EXPECT_EQ(font.pointSize(), 9);
        EXPECT_TRUE(QFontInfo(font).bold());
    }
}

TEST_F(DialogControls, TheWindowEnablesAndRepaints)
{
    EXPECT_TRUE(m_page.IsWindowEnabled());
    m_page.EnableWindow(false);
    EXPECT_FALSE(m_page.IsWindowEnabled());
    EXPECT_FALSE(m_page.IsItemEnabled(kButton)) << "its controls with it";
    QTest::mouseClick(m_page.GetControl(kButton), Qt::LeftButton);
    // Counts clicks and not events, because disabling the window may also move the focus.
    EXPECT_EQ(std::count(m_page.events.begin(), m_page.events.end(), "2003:click"), 0);
    m_page.EnableWindow(true);
    EXPECT_TRUE(m_page.IsItemEnabled(kButton));

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Counts the paint and lets it through, so the window still draws itself.
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // Paints still waiting from earlier are run first; the one counted then comes from Invalidate.
    QCoreApplication::processEvents();
    m_page.GetWindow()->installEventFilter(&counter);
    m_page.Invalidate();
    EXPECT_TRUE(ProcessUntil([&] { return counter.paints > 0; }));
    m_page.GetWindow()->removeEventFilter(&counter);
}

TEST_F(DialogControls, TimersRunPerIdRestartAndDieWithTheWindow)
{
    m_page.SetTimer(7, 1);
    m_page.SetTimer(8, 1);
    EXPECT_TRUE(ProcessUntil([&] {
        return std::count(m_page.timers.begin(), m_page.timers.end(), 7) > 0 &&
               std::count(m_page.timers.begin(), m_page.timers.end(), 8) > 0;
    }));
    // Finds the timers as children of the window, the way they are kept, and tells them apart by
    // period. Sorted, because nothing here fixes the order of the children.
    auto activeTimers = [&] {
        std::vector<int> periods;
        for (QTimer* t : m_page.GetWindow()->findChildren<QTimer*>()) {
            if (t->isActive())
                periods.push_back(t->interval());
        }
        std::sort(periods.begin(), periods.end());
        return periods;
    };
    // The same id again is the same timer with its new period.
    m_page.SetTimer(7, 5000);
    EXPECT_EQ(activeTimers(), (std::vector<int>{1, 5000}));
    // Qt's usual timers may be off by five percent of their period; these are asked to be exact.
    for (QTimer* t : m_page.GetWindow()->findChildren<QTimer*>())
        EXPECT_EQ(t->timerType(), Qt::PreciseTimer);
    m_page.KillTimer(8);
    EXPECT_EQ(activeTimers(), std::vector<int>{5000});
    // Stopping an id that has no timer any more does nothing.
    m_page.KillTimer(8);

    // A timer's own handler may end the window; nothing runs after that.
    m_page.SetTimer(9, 1);
    m_page.onTimer = [this](int id) {
        if (id == 9)
            m_page.DestroyWindow();
    };
    EXPECT_TRUE(ProcessUntil([&] { return !m_page.HasWindow(); }));
    // Objects marked for later deletion go now, so what follows can't be a timer left over from
    // the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const size_t seen = m_page.timers.size();
    m_page.SetTimer(10, 1);   // no window: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.timers.size(), seen);
    ASSERT_TRUE(m_page.Create(nullptr));
    EXPECT_TRUE(m_page.GetWindow()->findChildren<QTimer*>().empty()) << "the old timers went with the window";
}

TEST(DialogModal, EndDialogEndsTheRunWithItsResult)
{
    struct Case {
        const char* name;
        std::function<void(ControlsPage&)> end;
        int result;
    };
    const Case cases[] = {
        {"EndDialog(IDOK)", [](ControlsPage& p) { p.EndDialog(IDOK); }, IDOK},
        {"EndDialog(7)", [](ControlsPage& p) { p.EndDialog(7); }, 7},
        {"close box", [](ControlsPage& p) { p.GetWindow()->close(); }, IDCANCEL},
        {"window destroyed", [](ControlsPage& p) { p.DestroyWindow(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsPage page;
        bool modal = false;
        bool visible = false;
        // DoModal does not return until the run ends, so the step that ends it is queued first and
        // comes up in the run's own event loop.
        QTimer::singleShot(0, [&] {
            // Only kept here and checked after the run, since the window is gone by then.
            modal = page.GetWindow()->windowModality() == Qt::ApplicationModal &&
                    QApplication::activeModalWidget() == page.GetWindow();
            visible = page.IsWindowVisible();
            c.end(page);
        });
        EXPECT_EQ(page.DoModal(nullptr), c.result);
        EXPECT_TRUE(modal);
        EXPECT_TRUE(visible);
        EXPECT_FALSE(page.HasWindow()) << "the run made the window and took it down";
    }
}

TEST(DialogModal, AWindowThatExistedStaysAndAnEndInInitDialogReturnsAtOnce)
{
    QWidget owner;
    ControlsPage page;
    // Makes the window beforehand, so the run only borrows it: at the end it is hidden and no
    // longer modal, but it stays.
    ASSERT_TRUE(page.Create(&owner, true));
    // The click waits in the queue until the run starts, so the handler registered on the next
    // line is in place when it comes.
    QTimer::singleShot(0, [&] { QTest::mouseClick(page.GetControl(kButton), Qt::LeftButton); });
    page.OnClicked(kButton, [&] { page.EndDialog(IDOK); });
    EXPECT_EQ(page.DoModal(), IDOK);
    ASSERT_TRUE(page.HasWindow());
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_EQ(page.GetWindow()->windowModality(), Qt::NonModal);
    page.DestroyWindow();

    ControlsPage refused;
    // The run is refused before it starts: DoModal returns this result although the hook itself
    // returns true, and the window it made is taken down.
    refused.onInit = [&refused] {
        refused.EndDialog(IDCANCEL);
        return true;
    };
    EXPECT_EQ(refused.DoModal(nullptr), IDCANCEL);
    EXPECT_FALSE(refused.HasWindow());
}

TEST(DialogThreads, AnAccessorOffTheGuiThreadAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ControlsPage page;
    ASSERT_TRUE(page.Create(nullptr));
    using Call = std::function<void(ControlsPage&)>;
    struct Case {
        const char* method;
        Call call;
    };
    const Case cases[] = {
        {"SetItemText", [](ControlsPage& p) { p.SetItemText(kEdit, "1"); }},
        {"GetItemText", [](ControlsPage& p) { p.GetItemText(kEdit); }},
        {"HasWindow", [](ControlsPage& p) { p.HasWindow(); }},
        {"SetTimer", [](ControlsPage& p) { p.SetTimer(1, 10); }},
        {"OnClicked", [](ControlsPage& p) { p.OnClicked(kButton, [] {}); }},
        {"GridSetItemText", [](ControlsPage& p) { p.GridSetItemText(kGrid, 1, 1, "x"); }},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                std::thread worker([&] { c.call(page); });
                worker.join();
            },
            std::string(c.method) + ".*: not on the GUI thread")
            << c.method;
    }
    // On the GUI thread the check lets everything through.
    AssertGuiThread("here");
    page.SetItemText(kEdit, "1");
    EXPECT_EQ(page.GetItemText(kEdit), "1");
}

}  // namespace

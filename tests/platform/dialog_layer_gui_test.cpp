/*
 * Tests a dialog built from a control table by driving it from two sides: the page's accessors,
 * which take a control id, and the Qt widgets underneath, found by object name. Create builds the
 * widgets and runs OnInitDialog, so tests that need a control call it first. User input is
 * simulated on the widgets, and the page's handlers log it as strings in one list, which shows
 * both what fired and in what order. The closing tests leave the page aside and cover file filter
 * conversion and the scripted file and message boxes.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "platform/dialog_template.h"
#include "platform/ui/qt_dialog.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_user_notify.h"
#include "platform/user_notify.h"

namespace {

// Tests find each widget as "id" plus the number given here, so 1001 becomes "id1001". The braces
// hold x, y, width and height.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, 1001, "54", {10, 10, 40, 20}, kStyleNone},
    {ControlKind::Edit, 1002, "", {60, 10, 40, 20}, kStyleReadOnly},
    {ControlKind::CheckBox, 1013, "Connect", {10, 40, 80, 24}, kStylePushLike},
    {ControlKind::Button, 1019, "Send", {100, 40, 60, 24}, kStyleDisabled},
    {ControlKind::Static, 1016, " Register :", {10, 70, 120, 20}, kStyleHidden},
    {ControlKind::Slider, 1101, "", {200, 10, 30, 200}, kStyleVertical},
    {ControlKind::Slider, 1102, "", {240, 10, 200, 30}, kStyleNone},
    {ControlKind::ComboBox, 1200, "", {10, 100, 120, 24}, kStyleNone},
    {ControlKind::Radio, 1301, "A", {10, 130, 60, 20}, kStyleGroupStart},
    {ControlKind::Radio, 1302, "B", {70, 130, 60, 20}, kStyleNone},
    {ControlKind::Progress, 1014, "", {10, 160, 150, 16}, kStyleNone},
    {ControlKind::Tab, 1000, "", {10, 190, 300, 24}, kStyleNone},
};
constexpr DialogTemplate kTemplate{900, "Test page", 500, 260, kControls};

// Handlers are registered in the constructor, before any window exists. Each appends a tag, with
// the new value where there is one, to the shared events list.
class TestPage : public CDialog {
public:
    TestPage() : CDialog(kTemplate)
    {
        OnClicked(1013, [this] { events.push_back("click1013"); });
        OnClicked(1019, [this] { events.push_back("click1019"); });
        OnClicked(1301, [this] { events.push_back("click1301"); });
        OnTextEdited(1001, [this](const std::string& t) { events.push_back("edit:" + t); });
        OnActivated(1200, [this](int i) { events.push_back("combo:" + std::to_string(i)); });
        OnSliderAction(1101, [this](int pos) { events.push_back("v:" + std::to_string(pos)); });
        OnSliderAction(1102, [this](int pos) { events.push_back("h:" + std::to_string(pos)); });
        OnTabSelChange(1000, [this](int i) { events.push_back("tabchange:" + std::to_string(i)); });
        OnTabClick(1000, [this](int i) { events.push_back("tabclick:" + std::to_string(i)); });
    }
    std::vector<std::string> events;
    int inits = 0;

protected:
    // Runs once for each successful Create, which inits counts. A refused Create does not reach
    // it.
    bool OnInitDialog() override
    {
        ++inits;
        // Filling from the registers: none of these may reach a handler.
        SetItemText(1001, "56");
        SetCheck(1013, true);
        // The range goes in before the position, because positions are clamped to the range in
        // force.
        SetSliderRange(1101, 0, 255);
        SetSliderPos(1101, 10);
        SetSliderRange(1102, 0, 100);
        SetSliderPos(1102, 50);
        ComboAddString(1200, "I2S");
        ComboAddString(1200, "Left");
        ComboSetCurSel(1200, 1);
        SetCheck(1301, true);
        TabInsertItem(1000, "Main");
        TabInsertItem(1000, "Input");
        TabInsertItem(1000, "Volume");
        // -1 leaves no tab selected, so a test's first tab click is a real change of selection.
        TabSetCurSel(1000, -1);
        return true;
    }
};

// Returns null if no descendant has both this name and the type T, so asking for the wrong widget
// class fails just like a wrong id.
template <class T>
T* Find(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// Values set before Create are dropped, not stored for later: the getters still give empty text,
// false, 0 or -1. Constructing the page alone does not run OnInitDialog.
TEST(DialogLayer, WithoutAWindowEveryAccessorDoesNothing)
{
    TestPage page;
    EXPECT_FALSE(page.HasWindow());
    page.SetItemText(1001, "12");
    page.SetCheck(1013, true);
    page.SetSliderPos(1101, 3);
    page.ShowItem(1016, true);
    page.SetProgressPos(1014, 50);
    page.TabSetCurSel(1000, 1);
    EXPECT_EQ(page.GetItemText(1001), "");
    EXPECT_FALSE(page.GetCheck(1013));
    EXPECT_EQ(page.GetSliderPos(1101), 0);
    EXPECT_EQ(page.ComboGetCurSel(1200), -1);
    EXPECT_EQ(page.TabGetCurSel(1000), -1);
    EXPECT_EQ(page.GetControl(1001), nullptr);
    EXPECT_EQ(page.inits, 0);
}

TEST(DialogLayer, CreateBuildsNamedControlsWithTheirStylesAndDestroyRemovesThem)
{
    QWidget parent;
    TestPage page;
    ASSERT_TRUE(page.Create(&parent));
    // A second Create while the window exists is refused and leaves inits at 1.
    EXPECT_FALSE(page.Create(&parent));
    EXPECT_EQ(page.inits, 1);
    QWidget* w = page.GetWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &parent);

    auto* edit = Find<QLineEdit>(w, "id1001");
    ASSERT_NE(edit, nullptr);
    // The template's "54" has already been replaced by OnInitDialog.
    EXPECT_EQ(edit->text(), "56");
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 40, 20));
    EXPECT_TRUE(Find<QLineEdit>(w, "id1002")->isReadOnly());
    EXPECT_FALSE(Find<QPushButton>(w, "id1019")->isEnabled());
    // isHidden looks at the control's own hidden state. The parent is never shown here, so
    // isVisible would be false for every control and prove nothing.
    EXPECT_TRUE(Find<QWidget>(w, "id1016")->isHidden());
    auto* connect = Find<QPushButton>(w, "id1013");
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->isCheckable());
    EXPECT_TRUE(page.GetCheck(1013));

    page.DestroyWindow();
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(parent.findChild<QWidget*>("id1001"), nullptr);
    // The object survives and builds a fresh window again.
    ASSERT_TRUE(page.Create(&parent));
    // The rebuilt window is filled by a second run of OnInitDialog, which is where the "56" below
    // comes from.
    EXPECT_EQ(page.inits, 2);
    EXPECT_EQ(page.GetItemText(1001), "56");
}

TEST(DialogLayer, ProgrammaticChangesFireNoHandlerAndUserInputDoes)
{
    QWidget parent;
    parent.resize(600, 300);
    TestPage page;
    ASSERT_TRUE(page.Create(&parent));
    page.ShowWindow(true);
    // A child widget becomes visible only together with its parent, so both are shown before input
    // is sent.
    parent.show();
    page.SetItemText(1001, "AA");
    // Undoes the check set by OnInitDialog, so the single click below turns it on again.
    page.SetCheck(1013, false);
    page.SetSliderPos(1102, 7);
    page.ComboSetCurSel(1200, 0);
    page.TabSetCurSel(1000, 2);
    // Also covers the filling done in OnInitDialog, since the list has not been cleared since
    // Create.
    EXPECT_TRUE(page.events.empty());

    QWidget* w = page.GetWindow();
    QTest::mouseClick(Find<QPushButton>(w, "id1013"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(w, "id1019"), Qt::LeftButton);   // disabled: nothing
    auto* edit = Find<QLineEdit>(w, "id1001");
    edit->setFocus();
    // With "AA" selected, the typed key replaces it; otherwise the handler would report more than
    // "5".
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    std::vector<std::string> expected{"click1013", "edit:5"};
    EXPECT_EQ(page.events, expected);
    EXPECT_TRUE(page.GetCheck(1013));
}

TEST(DialogLayer, VerticalSliderCountsFromTheTopLikeATrackBar)
{
    QWidget parent;
    TestPage page;
    ASSERT_TRUE(page.Create(&parent));
    auto* slider = Find<QSlider>(page.GetWindow(), "id1101");
    ASSERT_NE(slider, nullptr);
    // Position 10 of 0-255 is near the top, where Qt's vertical slider has its maximum.
    EXPECT_EQ(slider->value(), 245);
    // The page mirrors the value: 255 - 245 gives 10.
    EXPECT_EQ(page.GetSliderPos(1101), 10);
    page.SetSliderPos(1101, 0);
    EXPECT_EQ(slider->value(), 255);
    // Out-of-range positions clamp to the range.
    page.SetSliderPos(1101, 999);
    EXPECT_EQ(page.GetSliderPos(1101), 255);
    EXPECT_EQ(slider->value(), 0);

    // A user step toward the top lowers the track-bar position by one step.
    page.SetSliderPos(1101, 100);
    // triggerAction counts as user input, so the handler fires. Qt's value goes from 155 to 156,
    // and 255 - 156 is 99.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_FALSE(page.events.empty());
    EXPECT_EQ(page.events.back(), "v:99");
    auto* horizontal = Find<QSlider>(page.GetWindow(), "id1102");
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A horizontal slider is not mirrored: 50 plus one step is 51.
    EXPECT_EQ(page.events.back(), "h:51");
}

TEST(DialogLayer, TabRowMayHaveNoSelectionAndReportsChangeThenClick)
{
    QWidget parent;
    parent.resize(600, 300);
    TestPage page;
    ASSERT_TRUE(page.Create(&parent));
    page.ShowWindow(true);
    parent.show();
    EXPECT_EQ(page.TabGetCount(1000), 3);
    EXPECT_EQ(page.TabGetCurSel(1000), -1);
    QWidget* row = Find<QWidget>(page.GetWindow(), "id1000");
    ASSERT_NE(row, nullptr);
    // Tab buttons are named by zero-based index, so this is the third tab, "Volume".
    auto* tab2 = row->findChild<QToolButton*>("tab2");
    ASSERT_NE(tab2, nullptr);
    QTest::mouseClick(tab2, Qt::LeftButton);
    QTest::mouseClick(tab2, Qt::LeftButton);
    // The first click moves the selection from -1 to 2 and reports change, then click. The second
    // finds tab 2 already selected and reports only the click.
    std::vector<std::string> expected{"tabchange:2", "tabclick:2", "tabclick:2"};
    EXPECT_EQ(page.events, expected);
    EXPECT_EQ(page.TabGetCurSel(1000), 2);
    EXPECT_TRUE(tab2->isChecked());
    page.TabSetCurSel(1000, -1);
    EXPECT_FALSE(tab2->isChecked());
    EXPECT_EQ(page.TabGetCurSel(1000), -1);
}

TEST(DialogLayer, ProgressClampsRadiosClearAndEditsLimit)
{
    QWidget parent;
    TestPage page;
    ASSERT_TRUE(page.Create(&parent));
    struct Case {
        int pos;
        int expected;
    };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{42, 42}, Case{100, 100}, Case{250, 100}}) {
        page.SetProgressPos(1014, c.pos);
        EXPECT_EQ(Find<QProgressBar>(page.GetWindow(), "id1014")->value(), c.expected) << c.pos;
    }
    EXPECT_TRUE(page.GetCheck(1301));
    // Qt refuses to uncheck the checked button of an exclusive group, so the layer has to get past
    // that for a group to end up with none checked.
    page.SetCheck(1301, false);
    EXPECT_FALSE(page.GetCheck(1301));
    EXPECT_FALSE(page.GetCheck(1302));
    page.SetCheck(1302, true);
    page.SetCheck(1301, true);
    EXPECT_FALSE(page.GetCheck(1302));   // one group

    page.LimitText(1001, 2);
    auto* edit = Find<QLineEdit>(page.GetWindow(), "id1001");
    // The existing "56" would already fill the limit of two and block all typing.
    edit->clear();
    QTest::keyClicks(edit, "ABCD");
    EXPECT_EQ(page.GetItemText(1001), "AB");
}

TEST(DialogLayer, DestroyingTheWindowInsideItsOwnHandlerIsSafe)
{
    QWidget parent;
    parent.resize(600, 300);
    TestPage page;
    // The handler runs inside the button's own click, so the button is still on the call stack
    // when its window is destroyed.
    page.OnClicked(1013, [&page] { page.DestroyWindow(); });
    ASSERT_TRUE(page.Create(&parent));
    page.ShowWindow(true);
    parent.show();
    QTest::mouseClick(Find<QPushButton>(page.GetWindow(), "id1013"), Qt::LeftButton);
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(parent.findChild<QWidget*>("id1013"), nullptr);
    // Runs deletions posted with deleteLater now, while page and parent still exist, as no event
    // loop does it here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Label and pattern pairs split by "|" are joined with ";;". A pattern already in the label is not
// doubled, "*.*" becomes "*", and trailing bars add no entry.
TEST(DialogLayer, WindowsFileFiltersBecomeOneQtFilterText)
{
    // The entries themselves are tested with platform/file_filter.
    EXPECT_EQ(ConvertFileFilter("txt File(*.txt)|*.txt|All File(*.*)|*.*|"), "txt File (*.txt);;All File (*)");
    EXPECT_EQ(ConvertFileFilter("Config (*.cfg)|*.cfg||"), "Config (*.cfg)");
    EXPECT_EQ(ConvertFileFilter(""), "");
}

TEST(DialogLayer, ScriptedDialogsAnswerInOrderAndRecord)
{
    CScriptedFileDialog files;
    // The pointer refers to a local object, so it is reset with nullptr before the test ends.
    SetFileDialog(&files);
    files.PushPath("/tmp/x/spec");
    files.PushCancel();
    FileDialogRequest request;
    request.save = true;
    request.defaultExt = "txt";
    // The scripted path has no extension, so the save request's defaultExt is appended.
    EXPECT_EQ(GetFileDialog().GetPath(nullptr, request), std::optional<std::string>("/tmp/x/spec.txt"));
    EXPECT_EQ(GetFileDialog().GetPath(nullptr, request), std::nullopt);
    // With the script used up, the answer is the same as a cancel, and the request is still
    // recorded.
    EXPECT_EQ(GetFileDialog().GetPath(nullptr, request), std::nullopt);
    EXPECT_EQ(files.Requests().size(), 3u);
    SetFileDialog(nullptr);

    CScriptedMessageBox boxes;
    SetMessageBox(&boxes);
    boxes.PushAnswer(kIdNo);
    EXPECT_EQ(GetMessageBox().Show(nullptr, "Overwrite?", "KPA_CP", MessageBoxButtons::YesNo), kIdNo);
    // No answer is left in the script, so the Ok box returns kIdOk.
    EXPECT_EQ(GetMessageBox().Show(nullptr, "Done", "KPA_CP", MessageBoxButtons::Ok), kIdOk);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Overwrite?", "Done"}));
    SetMessageBox(nullptr);
}

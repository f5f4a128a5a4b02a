// The pattern filter's band editor on its own, with a recording parent.
#include "filter/ui/unit_bq_dlg.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "dsp/biquad_design.h"
#include "platform/ui/qt_message_hub.h"
#include "res/filter_design_template.h"
#include "res/unit_bq_template.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

using namespace unit_bq_ids;

// Stands in for the editor's owner: it keeps a copy of each message in order of arrival and does
// nothing else, so no band gets designed in these tests.
class RecordingParent : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        messages.push_back(msg);
        return 0;
    }
    std::vector<KpaMessage> messages;
};

class UnitBqDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_editor.Create(nullptr));
        m_editor.ShowWindow(true);
        m_editor.GetWindow()->activateWindow();
    }
    void TearDown() override { m_editor.DestroyWindow(); }

    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_editor.GetControl(id)); }
    QComboBox* TypeList() { return qobject_cast<QComboBox*>(m_editor.GetControl(kType)); }
    // Replaces the edit's text key by key, as a user would.
    void TypeInto(int id, const std::string& text)
    {
        // Real key events pass through the edit's validator and length limit, which setText would
        // bypass in part. The old text is selected and deleted first, so that a rejected first key
        // cannot leave it behind.
        QLineEdit* edit = Edit(id);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Counts the messages since the test began, not since the last call, and checks on the way
    // that each one is a recompute request with zero parameters.
    int Recomputes() const
    {
        int n = 0;
        for (const KpaMessage& m : m_parent.messages) {
            EXPECT_EQ(m.message, WM_KPA_PATTERN_RECOMPUTE);
            EXPECT_EQ(m.wParam, 0);
            EXPECT_EQ(m.lParam, 0);
            ++n;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the editor goes before the parent it points to,
    // and the program state scope goes last.
    CQtProgramStateScope m_state;
    RecordingParent m_parent;
    UnitBQDlg m_editor{&m_parent};
};

TEST_F(UnitBqDlgTest, StartsAsAByPassBand)
{
    QComboBox* list = TypeList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(list->itemText(i).toStdString(), kBiquadTypeItems[i]);
    EXPECT_EQ(std::string(kBiquadTypeItems[11]), "Gain");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(m_editor.GetItemText(kFc), "20");
    EXPECT_EQ(m_editor.GetItemText(kGain), "1.0");
    EXPECT_EQ(m_editor.GetItemText(kQ), "0.7");
    for (int id : {kFc, kGain, kQ})
        EXPECT_EQ(Edit(id)->maxLength(), 5);

    // The controls start with their own texts, 1.0 and 0.7; ShowUnit replaces them with the band's
    // values at two decimals.
    m_editor.ShowUnit();
    EXPECT_EQ(m_editor.GetItemText(kFc), "20");
    EXPECT_EQ(m_editor.GetItemText(kGain), "1.00");
    EXPECT_EQ(m_editor.GetItemText(kQ), "0.70");
    EXPECT_EQ(m_editor.m_Q, static_cast<double>(0.7f));
    EXPECT_EQ(m_editor.IsLocked(), 0);
    EXPECT_TRUE(m_parent.messages.empty());
}

TEST_F(UnitBqDlgTest, EnterTakesTheTextsAndAsksForARecompute)
{
    TypeInto(kFc, "1000");
    TypeInto(kGain, "-3.5");
    // Typing alone changes nothing in the band.
    EXPECT_EQ(m_editor.m_Fc, 20);
    EXPECT_EQ(Recomputes(), 0);
    QTest::keyClick(Edit(kGain), Qt::Key_Return);
    EXPECT_EQ(m_editor.m_Fc, 1000);
    EXPECT_EQ(m_editor.m_Gain, -3.5);
    EXPECT_EQ(m_editor.m_Changed, 1);
    EXPECT_EQ(Recomputes(), 1);
    // The owner designs the band; the editor only read it.
    EXPECT_EQ(m_editor.GetCoefficients(), kUnityBiquadWords);
    EXPECT_TRUE(m_editor.HasWindow());
    EXPECT_TRUE(m_editor.IsWindowVisible());

    // Text that is no number reads as 0.0. Escape, pressed in the Q edit, takes the gain text as
    // Enter does and leaves the window open, so the running count reaches 2.
    TypeInto(kGain, "abc");
    QTest::keyClick(Edit(kQ), Qt::Key_Escape);
    EXPECT_EQ(m_editor.m_Gain, 0.0);
    EXPECT_EQ(Recomputes(), 2);
    EXPECT_TRUE(m_editor.IsWindowVisible());
}

TEST_F(UnitBqDlgTest, FcTakesFiveDigitsOnly)
{
    // Letters, the dot and the minus are dropped key by key, and the limit of five characters then
    // cuts 1234567 to 12345. The gain edit does accept a sign and a dot.
    TypeInto(kFc, "12a.-3x4567");
    EXPECT_EQ(m_editor.GetItemText(kFc), "12345");
    TypeInto(kGain, "-1.5");
    EXPECT_EQ(m_editor.GetItemText(kGain), "-1.5");
}

TEST_F(UnitBqDlgTest, ATypeChoiceReadsTheBand)
{
    TypeInto(kFc, "250");
    QComboBox* list = TypeList();
    list->setFocus(Qt::MouseFocusReason);
    // The choice is made in the open list, as a user would, because Qt sends its activated signal
    // for user choices and not for setCurrentIndex on the box.
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(view->model()->index(5, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(m_editor.m_Type, 5);
    // No Enter was pressed after typing 250, so the type choice itself must have read the other
    // fields, with a single request to the parent.
    EXPECT_EQ(m_editor.m_Fc, 250);
    EXPECT_EQ(Recomputes(), 1);
}

TEST_F(UnitBqDlgTest, LockDisablesEditingWithoutTellingTheParent)
{
    QTest::mouseClick(m_editor.GetControl(kLock), Qt::LeftButton);
    EXPECT_EQ(m_editor.IsLocked(), 1);
    EXPECT_EQ(m_editor.m_nLock, 1);
    for (int id : {kType, kFc, kGain, kQ})
        EXPECT_FALSE(m_editor.IsItemEnabled(id)) << id;
    EXPECT_TRUE(m_parent.messages.empty());
    // The second click has to undo the first completely: the lock reads 0 and all four controls
    // work again.
    QTest::mouseClick(m_editor.GetControl(kLock), Qt::LeftButton);
    EXPECT_EQ(m_editor.IsLocked(), 0);
    for (int id : {kType, kFc, kGain, kQ})
        EXPECT_TRUE(m_editor.IsItemEnabled(id)) << id;

    // ShowUnit ticks the box of a locked band and leaves the controls as they are.
    m_editor.m_nLock = 1;
    m_editor.ShowUnit();
    EXPECT_TRUE(m_editor.GetCheck(kLock));
    EXPECT_EQ(m_editor.IsLocked(), 1);
    EXPECT_TRUE(m_editor.IsItemEnabled(kFc));
}

TEST_F(UnitBqDlgTest, WithoutAWindowTheBandIsNeverLocked)
{
    m_editor.DestroyWindow();
    // The field says locked, yet IsLocked answers 0 once the window is gone. TearDown then calls
    // DestroyWindow a second time, so that call must also work without a window.
    m_editor.m_nLock = 1;
    EXPECT_EQ(m_editor.IsLocked(), 0);
}

}  // namespace

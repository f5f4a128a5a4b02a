/*
 * Runs CKpaPage against a small template with two labels and a main window that records its
 * messages. MarkedPage names one label as part of the two-chip layout, so the tests can tell
 * controls that follow the layout from those that do not. Covered are control numbers per chip,
 * messages with and without a main window, and the page before and after Create.
 */
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "platform/dialog_template.h"
#include "platform/ui/kpa_page.h"
#include "platform/ui/qt_message_hub.h"

namespace {

// 1274 starts hidden and is the marked control; 1275 starts visible and is unmarked, so it must
// stay shown in either layout.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Static, 1274, "", {5, 5, 60, 20}, kStyleHidden},
    {ControlKind::Static, 1275, "", {5, 30, 60, 20}, kStyleNone},
};
constexpr DialogTemplate kTemplate{134, "", 200, 100, kControls};

class MarkedPage : public CKpaPage {
public:
    MarkedPage(CMessageTarget* main, int chip) : CKpaPage(kTemplate, main, chip) {}
    int inits = 0;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        return true;
    }
    std::span<const int> TwoChipControls() const override
    {
        // Static, because the returned span only points at the array.
        static constexpr int kMarks[] = {1274};
        return kMarks;
    }
};

class Recorder : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        seen.push_back(msg.message);
        // Adding one tells a handled send (4 gives 5) from the 0 of a page without a main window.
        return msg.wParam + 1;
    }
    std::vector<uint32_t> seen;
};

}  // namespace

TEST(KpaPage, ChipTwoNumbersItsControlsFourThousandHigher)
{
    MarkedPage chipOne(nullptr, 0), chipTwo(nullptr, 1), odd(nullptr, 7);
    EXPECT_EQ(chipOne.ChipId(1274), 1274);
    EXPECT_EQ(chipTwo.ChipId(1274), 5274);
    EXPECT_EQ(chipTwo.Chip(), 1);
    // Anything but the second chip is the first.
    EXPECT_EQ(odd.Chip(), 0);
}

TEST(KpaPage, ReachesTheMainWindowOnlyWhenItHasOne)
{
    MarkedPage page(nullptr, 0);
    EXPECT_EQ(page.SendToMain(WM_KPA_MAIN_COMMAND, 4), 0);
    page.PostToMain(WM_KPA_MAIN_COMMAND, 4);
    Recorder main;
    page.SetMainWindow(&main);
    EXPECT_EQ(page.SendToMain(WM_KPA_MAIN_COMMAND, 4), 5);
    page.PostToMain(WM_KPA_SEND_SHELL);
    // The posted message waits in the queue until events run, so it has to be drained before seen
    // is compared.
    while (main.QueuedCount() > 0)
        QCoreApplication::processEvents();
    EXPECT_EQ(main.seen, (std::vector<uint32_t>{WM_KPA_MAIN_COMMAND, WM_KPA_SEND_SHELL}));
}

TEST(KpaPage, TwoChipLayoutShowsTheMarksAndARefreshRebuildsThePage)
{
    QWidget parent;
    MarkedPage page(nullptr, 0);
    page.OnTwoChipLayout(true);   // no window: nothing to show, nothing breaks
    page.RefreshFromRegisters();
    EXPECT_EQ(page.inits, 0);
    ASSERT_TRUE(page.Create(&parent));
    EXPECT_EQ(page.inits, 1);
    EXPECT_FALSE(page.IsItemShown(1274));
    page.OnTwoChipLayout(true);
    EXPECT_TRUE(page.IsItemShown(1274));
    EXPECT_TRUE(page.IsItemShown(1275));
    page.OnTwoChipLayout(false);
    EXPECT_FALSE(page.IsItemShown(1274));
    EXPECT_TRUE(page.IsItemShown(1275));
    page.RefreshFromRegisters();
    EXPECT_EQ(page.inits, 2);
}

// The typing limits of the edits in the real main window and its pages: a limit
// holds what the user types, never a text the program shows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "res/drc_template.h"
#include "res/filter_design_template.h"
#include "res/main_page_template.h"
#include "res/qmf_template.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

class EditLimits : public MainWindowFixture {
protected:
    CDialog* Dialog(PageId page)
    {
        return page == kMainWindowControls ? static_cast<CDialog*>(&Window()) : Window().Page(page);
    }
    // The band-split page of chip 1 in three-band mode, so both its frequency edits
    // take input; the user clicks back into the main window after its graph came up.
    void OpenBandSplit()
    {
        ShowTab(0, 3);
        DeliverPosted();
        Click(PageId::DRC, drc_ids::kBand3);
        Click(PageId::DRC, drc_ids::kQmf);
        DeliverPosted();
        ASSERT_TRUE(Window().Page(PageId::QMF)->IsWindowVisible());
        QWidget* main = Window().GetWindow();
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }));
    }
};

struct LimitCase {
    const char* name;
    PageId page;
    int id;
    int limit;
    bool takesInput;   // a read-only edit only shows
};

// Digits only: every edit here takes them (hex, Fc, gain, Q and frequency edits).
constexpr const char* kLongText = "123456789";
constexpr const char* kTyped = "98765432109";

}  // namespace

TEST_F(EditLimits, ATextSetLongerThanTheLimitStaysWholeAndTypingStopsAtIt)
{
    // The main window's manual register edits 1001-1009: 8 characters for the two
    // words, 2 for the rest; the two read results only show.
    std::vector<LimitCase> mainWindow;
    for (int id = 1001; id <= 1009; ++id) {
        const bool word = id == 1007 || id == 1009;
        mainWindow.push_back({"manual register edit", kMainWindowControls, id, word ? 8 : 2, id != 1005 && id != 1009});
    }
    mainWindow.push_back({"chip 1 slave", PageId::Main, main_page_ids::kSlaveEdit1, 2, true});
    mainWindow.push_back({"chip 2 slave", PageId::Main, main_page_ids::kSlaveEdit2, 2, true});
    const std::vector<LimitCase> filterDesign = {
        {"BQ1 Fc", PageId::FilterDesign, filter_design_ids::kFc, 5, true},
        {"BQ4 gain", PageId::FilterDesign, filter_design_ids::kGain + 3, 5, true},
        {"BQ16 Q", PageId::FilterDesign, filter_design_ids::kQ + 15, 5, true},
    };
    const std::vector<LimitCase> bandSplit = {
        {"band-split FC", PageId::QMF, qmf_ids::kFrequency, 5, true},
        {"band-split Sub FC", PageId::QMF, qmf_ids::kSubFrequency, 5, true},
        {"band-split input", PageId::QMF, qmf_ids::kInput, 5, true},
    };
    const auto check = [this](const std::vector<LimitCase>& cases) {
        for (const LimitCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id));
            CDialog* dialog = Dialog(c.page);
            ASSERT_NE(dialog, nullptr);
            dialog->SetItemText(c.id, kLongText);
            EXPECT_EQ(dialog->GetItemText(c.id), kLongText);
            if (!c.takesInput)
                continue;
            auto* edit = qobject_cast<QLineEdit*>(Control(c.page, c.id));
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
            edit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_0);
            EXPECT_EQ(dialog->GetItemText(c.id), kLongText) << "a key past the limit went in";
            // The user replaces the text: it takes the first characters up to the limit.
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClicks(edit, kTyped);
            EXPECT_EQ(dialog->GetItemText(c.id), std::string(kTyped).substr(0, c.limit));
        }
    };

    // The chip 2 slave edit shows in two-chip mode; "Slave address" unlocks both.
    Click(PageId::Main, main_page_ids::kTwoChipMode);
    Click(PageId::Main, main_page_ids::kSlaveAddressSet);
    DeliverPosted();
    check(mainWindow);
    ShowTab(0, 4);
    DeliverPosted();
    QApplication::setActiveWindow(Window().GetWindow());
    check(filterDesign);
    OpenBandSplit();
    check(bandSplit);
}

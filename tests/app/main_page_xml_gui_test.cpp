// The Main page's XML lists are combo boxes with an edit part: they show the
// profile's texts on opening, keep them when left untouched, and take typed texts.
#include <string>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "app/ui/main_dlg.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_hub.h"
#include "res/main_page_template.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

using namespace main_page_ids;
using profile_keys::kMainSection;

// Takes the place of the main window behind the page. It answers 0 to whatever arrives and keeps a
// tally of the amp type notices, so the test can compare the tally before and after typing.
class Posts : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        if (msg.message == WM_KPA_AMP_TYPE_CHANGED)
            ++ampTypeChanged;
        return 0;
    }
    int ampTypeChanged = 0;
};

TEST(MainPageXmlLists, ShowTheProfileTextsKeepThemWhenLeftAndTakeTypedTexts)
{
    // The scope comes before the profile writes, and those come before Create, because the page
    // reads its texts while it opens.
    CQtProgramStateScope state;
    ASSERT_TRUE(WriteProfileString(kMainSection, profile_keys::kAmpType, "KR44 Mono"));
    ASSERT_TRUE(WriteProfileString(kMainSection, profile_keys::kCountryType, "EU"));
    ASSERT_TRUE(WriteProfileString(kMainSection, profile_keys::kBqXmlFilename, "wallmount"));
    {
        QWidget parent;
        Posts main;
        // The page holds a pointer to main, so main is declared first and is destroyed after it.
        CMainDlg page(&main);
        ASSERT_TRUE(page.Create(&parent));
        for (int id : {kAmpTypeList, kCountryList, kStandList})
            page.ShowItem(id, true);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

        EXPECT_EQ(page.GetItemText(kAmpTypeList), "KR44 Mono");
        EXPECT_EQ(page.GetItemText(kCountryList), "EU");
        EXPECT_EQ(page.GetItemText(kStandList), "wallmount");

        // Through each list without a change: the profile keeps its texts.
        for (int id : {kAmpTypeList, kCountryList, kStandList, kSerialSetup})
            page.SetFocusItem(id);
        // The round ended on kSerialSetup, so the last list has lost the focus as well by the time
        // the profile is read.
        EXPECT_EQ(GetProfileString(kMainSection, profile_keys::kAmpType), "KR44 Mono");
        EXPECT_EQ(GetProfileString(kMainSection, profile_keys::kCountryType), "EU");
        EXPECT_EQ(GetProfileString(kMainSection, profile_keys::kBqXmlFilename), "wallmount");

        // Typing into the amp type list stores every change.
        auto* amp = qobject_cast<QComboBox*>(page.GetControl(kAmpTypeList));
        ASSERT_TRUE(amp && amp->lineEdit());
        page.SetFocusItem(kAmpTypeList);
        // With the old text selected the first key replaces it; otherwise the two keys would
        // extend "KR44 Mono" instead of leaving "AB".
        amp->lineEdit()->selectAll();
        const int before = main.ampTypeChanged;
        QTest::keyClicks(amp->lineEdit(), QStringLiteral("AB"));
        EXPECT_EQ(GetProfileString(kMainSection, profile_keys::kAmpType), "AB");
        EXPECT_EQ(page.GetAmpTypeText(), "AB");

        auto* country = qobject_cast<QComboBox*>(page.GetControl(kCountryList));
        ASSERT_TRUE(country && country->lineEdit());
        page.SetFocusItem(kCountryList);
        country->lineEdit()->selectAll();
        QTest::keyClicks(country->lineEdit(), QStringLiteral("IN"));
        // The country text is checked only after the focus has moved on, whereas the amp type was
        // read while its edit still had the focus.
        page.SetFocusItem(kSerialSetup);
        EXPECT_EQ(GetProfileString(kMainSection, profile_keys::kCountryType), "IN");
        EXPECT_EQ(page.GetCountryText(255), "IN");

        // Posted notices wait in the queue until events are processed, so it is drained before
        // counting. Typing "A" and then "B" makes two changes, hence at least two notices.
        while (main.QueuedCount() > 0)
            QCoreApplication::processEvents();
        EXPECT_GE(main.ampTypeChanged - before, 2);
        page.DestroyWindow();
    }
}

}  // namespace

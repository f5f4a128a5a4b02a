// The dialog layer's date picker: a time set from code, the date the user picks,
// and the hook that only the user fires.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDateTimeEdit>
#include <QTest>

#include "platform/dialog_template.h"
#include "platform/ui/qt_dialog.h"

namespace {

constexpr int kDate = 2101;
constexpr int kEdit = 2102;

constexpr ControlTemplate kControls[] = {
    {ControlKind::DatePicker, kDate, "", {10, 10, 120, 24}},
    {ControlKind::Edit, kEdit, "", {10, 40, 120, 24}},
};
constexpr DialogTemplate kTemplate{903, "Date", 200, 80, kControls};

class DatePage : public CDialog {
public:
    DatePage() : CDialog(kTemplate)
    {
        OnDateChange(kDate, [this](int64_t time) { changes.push_back(time); });
    }
    std::vector<int64_t> changes;
};

int64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch();
}

TEST(DialogDatePicker, WithoutAWindowItHoldsNothing)
{
    DatePage page;
    page.DateSetTime(kDate, 1234567);
    EXPECT_EQ(page.DateGetTime(kDate), 0);
    ASSERT_TRUE(page.Create(nullptr));
    // A new picker starts at the current time, as the Windows control does.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(page.DateGetTime(kDate)).date(), QDate::currentDate());
    EXPECT_TRUE(page.changes.empty());
    // Another kind of control has no date.
    page.DateSetTime(kEdit, 1234567);
    EXPECT_EQ(page.DateGetTime(kEdit), 0);
    EXPECT_EQ(page.GetItemText(kEdit), "");
}

TEST(DialogDatePicker, ShowsTheLocalDateAndKeepsTheTimeOfDayOfAUsersPick)
{
    DatePage page;
    ASSERT_TRUE(page.Create(nullptr));
    page.ShowWindow(true);
    page.GetWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.GetWindow()));

    const int64_t set = LocalTime(2026, 12, 21, 12, 34, 56);
    page.DateSetTime(kDate, set);
    EXPECT_EQ(page.DateGetTime(kDate), set);
    auto* picker = qobject_cast<QDateTimeEdit*>(page.GetControl(kDate));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->text(), "2026-12-21");
    EXPECT_TRUE(page.changes.empty()) << "a date set from code is no user's change";

    // The user steps the day on by a key: one change, the day after at the same time.
    picker->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(picker, Qt::Key_End);
    QTest::keyClick(picker, Qt::Key_Up);
    const int64_t next = LocalTime(2026, 12, 22, 12, 34, 56);
    EXPECT_EQ(page.changes, std::vector<int64_t>{next});
    EXPECT_EQ(page.DateGetTime(kDate), next);
    EXPECT_EQ(picker->text(), "2026-12-22");
}

}  // namespace

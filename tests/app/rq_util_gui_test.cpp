// The approval document dialog: held by the real main window without a window,
// and, with its window created as a child of the main window, driven as a user
// drives it, its file choices scripted.
#include "app/ui/rq_util_dlg.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/profile_store.h"
#include "res/rq_util_template.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace rq_util_ids;

namespace {

// Tests the approval document dialog, which the main window holds and which has no window until a
// test creates one. OpenDialog puts a message tap between the dialog and the main window and then
// creates and shows the dialog; the other helpers type, pick and enter dates as a user would. File
// dialogs are answered from State().Files(), where a reply has to be pushed before the click that
// asks for it. The tests then compare the controls, the document kept in the dialog object, the
// files on disk and the messages the tap recorded.
constexpr const char* kFilter = "Extended Excel File(*.xlsx)|*.xlsx|Excel File(*.xls)|*.xls|All File(*.*)|*.*|";

class ApprovalDialog : public MainWindowFixture {
protected:
    RQ_UtilDlg& Dlg() { return *Window().ApprovalDlg(); }

    // Creates the dialog's window as a child of the main window, its messages to
    // the main window recorded on the way.
    void OpenDialog()
    {
        ASSERT_NE(Window().ApprovalDlg(), nullptr);
        // The tap has to be in place before Create, because the dialog already sends
        // WM_KPA_AMP_TYPE_CHANGED while it is first built; set later, it would miss that message
        // and the counts would be one short.
        m_tap = std::make_unique<CMessageTap>(&Window());
        Dlg().SetMainWindow(m_tap.get());
        ASSERT_TRUE(Dlg().Create(Window().GetWindow()));
        Dlg().MoveWindow(15, 57);
        Dlg().ShowWindow(true);
        Dlg().GetWindow()->raise();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The dialog's window is a child of the main window and goes first, before the base class
        // tears down. The tap is a member of the fixture and outlives TearDown, so the dialog's
        // pointer to it stays valid meanwhile.
        if (Window().ApprovalDlg())
            Window().ApprovalDlg()->DestroyWindow();
        MainWindowFixture::TearDown();
    }
    QWidget* Ctl(int id)
    {
        // A function that returns a value cannot use ASSERT_NE, so a missing control is reported
        // here and still returned as null; callers that go on to use it check again.
        QWidget* control = Dlg().GetControl(id);
        EXPECT_NE(control, nullptr) << "id" << id;
        return control;
    }
    void Type(int id, const std::string& text)
    {
        QWidget* edit = Ctl(id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        // Select all and Backspace empty the edit first, so the text replaces what was there
        // instead of adding to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Hangul comes from an input method, the rest from keys.
        const QString all = QString::fromStdString(text);
        // Cuts the text into runs that are wholly ASCII or wholly not, and sends each its own way.
        // For "모델 M1" the first run covers units 0 to 2 and is committed as one string; the
        // second, " M1", is typed key by key. The end of one run is the start of the next, so an
        // empty text sends nothing.
        for (qsizetype i = 0; i < all.size();) {
            const bool ascii = all.at(i).unicode() < 0x80;
            qsizetype end = i;
            while (end < all.size() && (all.at(end).unicode() < 0x80) == ascii)
                ++end;
            const QString run = all.mid(i, end - i);
            if (ascii) {
                QTest::keyClicks(edit, run);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(run);
                QCoreApplication::sendEvent(edit, &commit);
            }
            i = end;
        }
    }
    // The user picks an item of a drop list by keys.
    void Pick(int id, int index)
    {
        auto* list = qobject_cast<QComboBox*>(Ctl(id));
        ASSERT_NE(list, nullptr);
        list->setFocus(Qt::TabFocusReason);
        // The current item may come from the profile, so Home first goes to item 0; from there the
        // number of Down keys equals the index.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }
    // The user types the date into the picker, section by section.
    void TypeDate(const char* digits)
    {
        auto* picker = qobject_cast<QDateTimeEdit*>(Ctl(kDate));
        ASSERT_NE(picker, nullptr);
        // Tabbing in selects the year; each full section moves on to the next.
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker, digits);
        // The picker shows the date with dashes: "20261221" becomes 2026-12-21, and without the
        // dashes it must equal the typed digits. This catches a section that refused a digit or
        // did not move on.
        ASSERT_EQ(picker->text().remove('-'), digits);
    }
    std::vector<KpaMessage> Posted(uint32_t message)
    {
        // Messages may still wait in the tap's own queue after delivery, so events run until it is
        // empty. The result holds every such message since the tap was set, not just the new ones:
        // a second write gives a count of 2.
        DeliverPosted();
        while (m_tap->QueuedCount() > 0)
            QCoreApplication::processEvents();
        return m_tap->Of(message);
    }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(path) << text;
        return path;
    }

    // Owned here, while the dialog has only a raw pointer to it.
    std::unique_ptr<CMessageTap> m_tap;
};

TEST_F(ApprovalDialog, TheMainWindowHoldsItForItsLifeAndNoTabGivesItAWindow)
{
    RQ_UtilDlg* dlg = Window().ApprovalDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->MainWindow(), &Window());
    const std::pair<int, int> tabs[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {1, 2}, {0, 0}};
    for (const auto& [row, index] : tabs) {
        ShowTab(row, index);
        DeliverPosted();
        EXPECT_FALSE(dlg->HasWindow()) << row << "/" << index;
    }
    EXPECT_FALSE(dlg->IsInitialized());
    // The first values are filled in with the first window, where this field becomes "75"; empty
    // here, it shows that switching tabs did not start that step.
    EXPECT_EQ(dlg->Document().maxSoundPressureSpec, "");
    EXPECT_EQ(Window().ApprovalDlg(), dlg);
}

TEST_F(ApprovalDialog, TheMainWindowAnswersBothNotificationsWithNothing)
{
    const std::string profileBefore = GetProfileString("KPA_CPDlg", "Slave address", "none");
    // Each message goes both ways, sent for its result and posted. The posted ones are delivered
    // inside the action, so a packet caused by handling them would still be noticed.
    Bridge().ExpectNothingSent([&] {
        for (uint32_t message : {WM_KPA_APPROVAL_WRITTEN, WM_KPA_APPROVAL_LOADED}) {
            EXPECT_EQ(SendKpaMessage(&Window(), message, 0, 0), 0);
            EXPECT_TRUE(PostKpaMessage(&Window(), message, 0, 0));
        }
        DeliverPosted();
    });
    EXPECT_TRUE(State().Boxes().Texts().empty());
    EXPECT_TRUE(State().Files().Requests().empty());
    EXPECT_EQ(Window().ActiveRow(), 0);
    EXPECT_EQ(Window().ActiveIndex(), 0);
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "Slave address", "none"), profileBefore);
    EXPECT_FALSE(Window().ApprovalDlg()->HasWindow());
}

TEST_F(ApprovalDialog, ItsFirstWindowShowsTheFirstValuesAndTellsTheMainWindow)
{
    // The profile has to be written before OpenDialog, since the first window takes its values
    // from it. Both entries are list indexes from 0: event 2 is the third item, "PV", and grade 4
    // is "D".
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_EVENT", "2"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_GRADE", "4"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "ApprovalFilePath", "/srv/approval/TV.xlsx"));
    OpenDialog();
    EXPECT_TRUE(Dlg().IsInitialized());
    const struct {
        int id;
        const char* text;
    } edits[] = {
        {kModelName, ""},
        {kChassis, ""},
        {kMaxSoundPressure, ""},
        {kMaxSoundPressureSpec, "75"},
        {kSwVersion, ""},
        {kAppVersion, ""},
        {kAmpText, ""},
        {kAmpPower, "10"},
        {kAmpChannels, "2"},
        {kAmpLoad, "6"},
        {kSpeakerLeft, ""},
        {kSpeakerRight, ""},
        {kSpeakerImpedance, "6"},
        {kSpeakerPowerLeft, "10"},
        {kSpeakerPowerRight, "10"},
        {kDocumentPath, "/srv/approval/TV.xlsx"},
        {kEvent, "PV"},
        {kGrade, "D"},
    };
    for (const auto& e : edits)
        EXPECT_EQ(Dlg().GetItemText(e.id), e.text) << "id" << e.id;
    EXPECT_EQ(Dlg().ComboGetCount(kEvent), 3);
    EXPECT_EQ(Dlg().ComboGetCount(kGrade), 6);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Ctl(kDocumentPath))->isReadOnly());
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(Dlg().DateGetTime(kDate)).date(), QDate::currentDate());
    // The document already holds the picker's time, to the second, before the user has touched the
    // date.
    EXPECT_EQ(Dlg().DateGetTime(kDate), Dlg().Document().date);
    for (int id : {kHiddenSize1, kHiddenSize2, kHiddenSize3}) {
        ASSERT_NE(Ctl(id), nullptr);
        EXPECT_FALSE(Dlg().IsItemShown(id)) << id;
    }
    // Once from the first build, once as the window shows.
    EXPECT_EQ(m_tap->Of(WM_KPA_AMP_TYPE_CHANGED).size(), 2u);
    // Hiding does nothing; showing again tells the main window again.
    Dlg().ShowWindow(false);
    EXPECT_EQ(m_tap->Of(WM_KPA_AMP_TYPE_CHANGED).size(), 2u);
    Dlg().ShowWindow(true);
    EXPECT_EQ(m_tap->Of(WM_KPA_AMP_TYPE_CHANGED).size(), 3u);
    // Opening and showing the dialog only reads the profile; the entry is still the one written
    // above.
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "RQ_UTIL_EVENT", ""), "2");
}

TEST_F(ApprovalDialog, AnEventOutsideTheListSelectsNothingAndNamesNoEvent)
{
    // The list has three events, so index 7 matches none. The name then has two spaces in a row
    // after the brackets, where "PP" or another event would stand; rfind with position 0 tests
    // that the name begins this way.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_EVENT", "7"));
    OpenDialog();
    EXPECT_EQ(Dlg().ComboGetCurSel(kEvent), -1);
    EXPECT_EQ(Dlg().DefaultDocumentName().rfind("()  음질검토서_", 0), 0u) << Dlg().DefaultDocumentName();
}

TEST_F(ApprovalDialog, WhatTheUserEntersStaysForTheNextWindowAndTheProfileStaysUntouched)
{
    OpenDialog();
    EXPECT_EQ(Dlg().DefaultDocumentName().rfind("() PP 음질검토서_", 0), 0u) << Dlg().DefaultDocumentName();
    const std::string profile = GetProfileString("KPA_CPDlg", "RQ_UTIL_GRADE", "none");
    Type(kModelName, "모델 M1");
    Type(kChassis, "C1");
    Type(kSwVersion, "T-1.2");
    Type(kSpeakerLeft, "Woofer");
    // The number edits take typed digits only.
    Type(kMaxSoundPressure, "8x2.5");
    // Refused keys are dropped one by one and the rest kept: "8x2.5" leaves 825 and "-20W" leaves
    // 20.
    Type(kAmpPower, "-20W");
    Pick(kEvent, 1);
    Pick(kGrade, 5);
    TypeDate("20261221");
    EXPECT_EQ(Dlg().GetItemText(kMaxSoundPressure), "825");
    EXPECT_EQ(Dlg().GetItemText(kAmpPower), "20");

    // No button is pressed between typing and this check: the document follows the controls as
    // they change.
    const ApprovalDocument& doc = Dlg().Document();
    EXPECT_EQ(doc.modelName, "모델 M1");
    EXPECT_EQ(doc.chassis, "C1");
    EXPECT_EQ(doc.swVersion, "T-1.2");
    EXPECT_EQ(doc.speakerLeft, "Woofer");
    EXPECT_EQ(doc.maxSoundPressure, "825");
    EXPECT_EQ(doc.ampPower, "20");
    EXPECT_EQ(doc.eventIndex, 1);
    EXPECT_EQ(doc.gradeIndex, 5);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(doc.date).date(), QDate(2026, 12, 21));
    // The name is built from model, chassis in brackets, event and the date as two-digit year,
    // month and day: 2026-12-21 gives 261221.
    EXPECT_EQ(Dlg().DefaultDocumentName(), "모델 M1(C1) DV 음질검토서_261221.xlsx");

    // A new window shows the same, not the profile's values again.
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_EVENT", "2"));
    Dlg().DestroyWindow();
    ASSERT_TRUE(Dlg().Create(Window().GetWindow()));
    Dlg().ShowWindow(true);
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {kModelName, "모델 M1"}, {kChassis, "C1"}, {kMaxSoundPressure, "825"}, {kEvent, "DV"}, {kGrade, "E"}})
        EXPECT_EQ(Dlg().GetItemText(id), text) << "id" << id;
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(Dlg().DateGetTime(kDate)).date(), QDate(2026, 12, 21));
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "RQ_UTIL_GRADE", "none"), profile);
}

TEST_F(ApprovalDialog, WritingProposesTheNameClearsTheChosenFileAndTellsTheMainWindow)
{
    OpenDialog();
    Type(kModelName, "M1");
    Type(kChassis, "C1");
    Pick(kEvent, 2);
    TypeDate("20261221");
    // Taken before the click, to show later that the chosen path appears in the edit but does not
    // replace the path in the document.
    const std::string kept = Dlg().Document().documentPath;
    const std::string path = WriteFile("old.xlsx", "an older document");
    State().Files().PushPath(path);
    Bridge().ExpectNothingSent([&] { QTest::mouseClick(Ctl(kWriteDocument), Qt::LeftButton); });

    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    // A fatal check, because the lines below read element 0.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].fileName, "M1(C1) PV 음질검토서_261221.xlsx");
    EXPECT_EQ(requests[0].filter, kFilter);
    EXPECT_EQ(requests[0].defaultExt, "xlsx");
    EXPECT_TRUE(requests[0].overwritePrompt);
    // The chosen file went at once; nothing was written in its place.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Dlg().GetItemText(kDocumentPath), path);
    EXPECT_EQ(Dlg().Document().documentPath, kept);
    // The message carries no data; both parameters are zero.
    const std::vector<KpaMessage> written = Posted(WM_KPA_APPROVAL_WRITTEN);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].wParam, 0);
    EXPECT_EQ(written[0].lParam, 0);
    EXPECT_TRUE(State().Boxes().Texts().empty());

    // Nothing at the chosen path: the main window is told all the same.
    State().Files().PushPath(State().Path("new.xlsx"));
    QTest::mouseClick(Ctl(kWriteDocument), Qt::LeftButton);
    EXPECT_EQ(Posted(WM_KPA_APPROVAL_WRITTEN).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(State().Path("new.xlsx")));

    // Showing again puts the kept document path back.
    Dlg().ShowWindow(false);
    Dlg().ShowWindow(true);
    EXPECT_EQ(Dlg().GetItemText(kDocumentPath), kept);
}

TEST_F(ApprovalDialog, WritingStopsOnCancelAndWhereThePathCannotBeCleared)
{
    OpenDialog();
    const std::string shown = Dlg().GetItemText(kDocumentPath);
    State().Files().PushCancel();
    QTest::mouseClick(Ctl(kWriteDocument), Qt::LeftButton);
    EXPECT_EQ(Dlg().GetItemText(kDocumentPath), shown);

    // A folder with the chosen name stands for a target that cannot be cleared. The path is shown
    // in the edit all the same, but the user gets a message box and the main window is not told.
    const std::string folder = State().Path("folder.xlsx");
    std::filesystem::create_directory(folder);
    State().Files().PushPath(folder);
    QTest::mouseClick(Ctl(kWriteDocument), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Dlg().GetItemText(kDocumentPath), folder);
    EXPECT_EQ(State().Boxes().Texts(),
              std::vector<std::string>{"A duplicated named file is not erased... Close or remove destination file!"});
    // Covers both clicks, the cancelled one and the failed one.
    EXPECT_TRUE(Posted(WM_KPA_APPROVAL_WRITTEN).empty());
}

TEST_F(ApprovalDialog, AModelNameWithSlashesProposesANameInTheDialogsFolder)
{
    OpenDialog();
    // Each slash becomes an underscore in the proposed name, so "../../tmp/M1" gives
    // ".._.._tmp_M1" and "A/B" gives "A_B". Left in, the slashes would make the name a path into
    // another folder.
    Type(kModelName, "../../tmp/M1");
    Type(kChassis, "A/B");
    State().Files().PushCancel();
    QTest::mouseClick(Ctl(kWriteDocument), Qt::LeftButton);
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName.find('/'), std::string::npos) << requests[0].fileName;
    EXPECT_EQ(requests[0].fileName.rfind(".._.._tmp_M1(A_B) PP 음질검토서_", 0), 0u) << requests[0].fileName;
    // The member keeps what the user typed.
    EXPECT_EQ(Dlg().Document().modelName, "../../tmp/M1");
}

TEST_F(ApprovalDialog, LoadingKeepsAnExistingFileAndForgetsAMissingOne)
{
    OpenDialog();
    Type(kModelName, "M2");
    const std::string path = WriteFile("doc.xlsx", "a document");
    State().Files().PushPath(path);
    QTest::mouseClick(Ctl(kLoadDocument), Qt::LeftButton);
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    // Loading proposes the same name as writing does, built from the current entries; with no
    // chassis typed the brackets stay empty.
    EXPECT_EQ(requests[0].fileName, Dlg().DefaultDocumentName());
    EXPECT_EQ(requests[0].fileName.rfind("M2() PP 음질검토서_", 0), 0u);
    EXPECT_EQ(requests[0].filter, kFilter);
    EXPECT_EQ(requests[0].defaultExt, "xlsx");
    EXPECT_EQ(Dlg().Document().loadedDocumentPath, path);
    EXPECT_TRUE(std::filesystem::exists(path)) << "loading leaves the file as it is";
    ASSERT_EQ(Posted(WM_KPA_APPROVAL_LOADED).size(), 1u);

    // Cancelling leaves the loaded path alone. This step has to come before the missing file,
    // which empties the path.
    State().Files().PushCancel();
    QTest::mouseClick(Ctl(kLoadDocument), Qt::LeftButton);
    EXPECT_EQ(Dlg().Document().loadedDocumentPath, path);

    State().Files().PushPath(State().Path("missing.xlsx"));
    QTest::mouseClick(Ctl(kLoadDocument), Qt::LeftButton);
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"File not exist!"});
    EXPECT_EQ(Dlg().Document().loadedDocumentPath, "");
    // Still 1, the message of the first load: neither the cancelled choice nor the missing file
    // told the main window.
    EXPECT_EQ(Posted(WM_KPA_APPROVAL_LOADED).size(), 1u);
    EXPECT_TRUE(Posted(WM_KPA_APPROVAL_WRITTEN).empty());
}

TEST_F(ApprovalDialog, EnterAndEscapeNeitherCloseItNorPressAButton)
{
    OpenDialog();
    // Takes a text edit, a number edit, a drop list and the date picker, since each kind of
    // control may treat these keys in its own way. A pressed write or load button would show up
    // below as a file request.
    for (int id : {kModelName, kMaxSoundPressure, kEvent, kDate}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            Ctl(id)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Ctl(id), key);
        }
    }
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_TRUE(State().Files().Requests().empty());
    EXPECT_TRUE(Posted(WM_KPA_APPROVAL_WRITTEN).empty());
    EXPECT_TRUE(Posted(WM_KPA_APPROVAL_LOADED).empty());
}

TEST_F(ApprovalDialog, ItPaintsABlueFrameOnePixelInsideAndGreyWithin)
{
    OpenDialog();
    const QImage image = Dlg().GetWindow()->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // The samples below reach 8 pixels in from the left, so the image must be wider than that.
    ASSERT_GT(w, 10);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb grey = qRgb(0xF0, 0xF0, 0xF0);
    // The left margin holds no control.
    for (const QPoint p :
         {QPoint(1, 1), QPoint(1, h / 2), QPoint(w - 2, h - 2), QPoint(w / 2, 1), QPoint(w / 2, h - 2)})
        EXPECT_EQ(image.pixel(p), blue) << p.x() << "," << p.y();
    // These lie one pixel further in than the blue ones: column 2 against 1 on the left, w - 3
    // against w - 2 on the right. Grey here means the frame is a single pixel wide.
    for (const QPoint p : {QPoint(2, 2), QPoint(2, h / 2), QPoint(w - 3, h - 3), QPoint(8, h / 2)})
        EXPECT_EQ(image.pixel(p), grey) << p.x() << "," << p.y();
    // The outermost column is not blue, so the frame does not sit on the very edge.
    EXPECT_NE(image.pixel(0, h / 2), blue);
}

TEST_F(ApprovalDialog, EveryCaptionFitsItsRectangle)
{
    OpenDialog();
    int captions = 0;
    for (QWidget* w : Dlg().GetWindow()->findChildren<QWidget*>()) {
        QString text;
        int room = w->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            // The size hint less the width of the text is what the button needs around its
            // caption, such as borders or a check mark. With a hint of 60 and a text of 40, a
            // button 80 wide would have 80 - 20 = 60 left for the text.
            room = w->width() - (button->sizeHint().width() - button->fontMetrics().horizontalAdvance(text));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            room = w->width() - 16;
        } else {
            continue;
        }
        ++captions;
        EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
        EXPECT_LE(w->fontMetrics().height(), w->height()) << text.toStdString();
    }
    // Without the count the test would also pass if no child were found or captions were missing.
    // Adding or removing a label, button or group box in the dialog means changing this number.
    EXPECT_EQ(captions, 25);
}

}  // namespace

/*
 * Checks the text side of an approval document: its date stamp, proposed file name, first field
 * values and the removal of an old file in its place. The fixture fixes local time to Korean time
 * and isolates the program state, so dates and profile values do not depend on the machine. Saved
 * values go in through the profile and come back through InitialApprovalDocument(), while the
 * removal cases work on real files, links and folders.
 */
#include "app/approval_document.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/profile_store.h"
#include "tests/support/program_state_scope.h"

namespace {

// The seconds of a calendar time in UTC, by the C library's own reckoning.
int64_t Utc(int year, int month, int day, int hour = 0)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    // timegm() reads the fields as UTC whatever TZ says, so the Korean setting does not shift the
    // inputs.
    return static_cast<int64_t>(timegm(&tm));
}

// Local time is Korean time (UTC+9, no daylight saving) for the test's life.
class KoreanTime {
public:
    KoreanTime()
    {
        // The old value is copied because setenv() may invalidate the pointer from getenv().
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        // POSIX counts the offset westwards, so -9 means nine hours ahead of UTC.
        setenv("TZ", "KST-9", 1);
        tzset();
    }
    ~KoreanTime()
    {
        // A variable that was not set before is removed again and not left empty.
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

// Members are destroyed in reverse order, so the time zone is put back before the program state.
class ApprovalDocumentTest : public ::testing::Test {
protected:
    CProgramStateScope m_state;
    KoreanTime m_tz;
};

TEST_F(ApprovalDocumentTest, TheDateIsTheLocalYearSince2000MonthAndDay)
{
    // Each time gains nine hours first: 15:00 UTC on 20 December is 00:00 on the 21st. The year
    // part is the year minus 2000, so 1999 gives -1 and then 1231. A time with no calendar date
    // counts as year 0, month 0, day 0, which gives -2000, 00 and 00.
    const struct {
        const char* name;
        int64_t time;
        const char* text;
    } cases[] = {
        {"21 December 2026, Korean midnight", Utc(2026, 12, 20, 15), "261221"},
        {"an hour earlier it is still the 20th", Utc(2026, 12, 20, 14), "261220"},
        {"single digits are padded", Utc(2009, 3, 6, 20), "090307"},
        {"the year 2000", Utc(2000, 1, 5), "000105"},
        // Years before 2000 go below zero, later centuries past two digits.
        {"1999", Utc(1999, 12, 31), "-11231"},
        {"2105", Utc(2105, 6, 1), "1050601"},
        {"no calendar date", std::numeric_limits<int64_t>::max(), "-20000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatApprovalDate(c.time), c.text) << c.name;
}

TEST_F(ApprovalDocumentTest, TheNameJoinsModelChassisEventAndDate)
{
    // 03:00 UTC is noon in Korea, well away from a change of date.
    const int64_t date = Utc(2026, 12, 21, 3);
    // Empty parts keep their brackets and blanks, so a missing event leaves two blanks in a row.
    const struct {
        const char* name;
        const char* model;
        const char* chassis;
        const char* event;
        const char* expected;
    } cases[] = {
        {"all given", "M1", "C1", "PV", "M1(C1) PV 음질검토서_261221.xlsx"},
        {"model and chassis empty", "", "", "PP", "() PP 음질검토서_261221.xlsx"},
        {"no event chosen", "M1", "C1", "", "M1(C1)  음질검토서_261221.xlsx"},
        {"Korean and blanks kept", "한국 TV", "K 32", "DV", "한국 TV(K 32) DV 음질검토서_261221.xlsx"},
        // A slash would make the proposal a path into another folder.
        {"slashes", "../../etc/M1", "a/b", "PV", ".._.._etc_M1(a_b) PV 음질검토서_261221.xlsx"},
        {"a slash alone", "/", "", "PP", "_() PP 음질검토서_261221.xlsx"},
        {"backslash is a plain character here", "M\\1", "C1", "PV", "M\\1(C1) PV 음질검토서_261221.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApprovalDocumentName(c.model, c.chassis, c.event, date), c.expected) << c.name;
    // The length 3 keeps the zero byte inside the string, and the split literal stops \0 and 1
    // from being read as one octal escape. The zero byte becomes an underscore, like a slash.
    EXPECT_EQ(ApprovalDocumentName(std::string("M\0"
                                               "1",
                                               3),
                                   "C1", "PV", date),
              "M_1(C1) PV 음질검토서_261221.xlsx");
}

TEST_F(ApprovalDocumentTest, FirstValuesComeFromTheProfileOrTheirDefaults)
{
    const std::string documents = m_state.Path("Papers");
    std::filesystem::create_directories(ConfigHome());
    // Written before the first call, so the default path is built from this documents folder.
    std::ofstream(ConfigHome() + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents << "\"\n";
    // Nothing is saved yet, so the fields show their defaults; the given time is passed through
    // unchanged.
    const ApprovalDocument fresh = InitialApprovalDocument(1234);
    EXPECT_EQ(fresh.eventIndex, 0);
    EXPECT_EQ(fresh.gradeIndex, 0);
    EXPECT_EQ(fresh.documentPath, documents + "/Default_Output_File.xlsx");
    EXPECT_EQ(fresh.date, 1234);
    const struct {
        const char* name;
        std::string value;
        const char* expected;
    } texts[] = {
        {"model", fresh.modelName, ""},
        {"chassis", fresh.chassis, ""},
        {"max", fresh.maxSoundPressure, ""},
        {"spec", fresh.maxSoundPressureSpec, "75"},
        {"sw", fresh.swVersion, ""},
        {"app", fresh.appVersion, ""},
        {"amp", fresh.ampText, ""},
        {"amp power", fresh.ampPower, "10"},
        {"channels", fresh.ampChannels, "2"},
        {"load", fresh.ampLoad, "6"},
        {"left", fresh.speakerLeft, ""},
        {"right", fresh.speakerRight, ""},
        {"impedance", fresh.speakerImpedance, "6"},
        {"power left", fresh.speakerPowerLeft, "10"},
        {"power right", fresh.speakerPowerRight, "10"},
        {"loaded", fresh.loadedDocumentPath, ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.value, t.expected) << t.name;

    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_EVENT", "2"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "RQ_UTIL_GRADE", "261"));  // kept as a byte: 5
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "ApprovalFilePath", "/srv/approval/TV.xlsx"));
    // A new call reads the profile again; the three saved entries replace the defaults.
    const ApprovalDocument saved = InitialApprovalDocument(0);
    EXPECT_EQ(saved.eventIndex, 2);
    EXPECT_EQ(saved.gradeIndex, 5);
    EXPECT_EQ(saved.documentPath, "/srv/approval/TV.xlsx");
}

// lstat() looks at a link itself, so a link counts even when its target is gone. Any failure
// counts as absent.
bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

TEST_F(ApprovalDocumentTest, MakingRoomRemovesAFileOrALinkButNeverAFolder)
{
    const std::string file = m_state.Path("old.xlsx");
    std::ofstream(file) << "old";
    EXPECT_TRUE(ApprovalDocumentExists(file));
    EXPECT_EQ(EraseExistingDocument(file), ApprovalFileClear::Erased);
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(ApprovalDocumentExists(file));
    EXPECT_EQ(EraseExistingDocument(file), ApprovalFileClear::NoFile);
    // The file is already erased, so a path below it has no parent and counts as NoFile, not as an
    // error.
    EXPECT_EQ(EraseExistingDocument(file + "/below"), ApprovalFileClear::NoFile);
    EXPECT_EQ(EraseExistingDocument(m_state.Path("missing/doc.xlsx")), ApprovalFileClear::NoFile);

    const std::string folder = m_state.Path("doc.xlsx");
    // The folder is empty, so a plain remove() would delete it; it must be refused for being a
    // folder.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(EraseExistingDocument(folder), ApprovalFileClear::NotErased);
    EXPECT_TRUE(Exists(folder));

    // A link goes, what it points at stays.
    const std::string target = m_state.Path("target.xlsx");
    const std::string link = m_state.Path("link.xlsx");
    std::ofstream(target) << "kept";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(EraseExistingDocument(link), ApprovalFileClear::Erased);
    EXPECT_FALSE(Exists(link));
    EXPECT_TRUE(Exists(target));

    // A file in a folder that may not be changed stays (root may change any folder).
    if (geteuid() != 0) {
        const std::string locked = m_state.Path("locked");
        ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
        std::ofstream(locked + "/doc.xlsx") << "x";
        // Deleting a file needs write permission on its folder. 0500 takes that away but still
        // lets the file be looked up.
        ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
        EXPECT_EQ(EraseExistingDocument(locked + "/doc.xlsx"), ApprovalFileClear::NotErased);
        EXPECT_TRUE(Exists(locked + "/doc.xlsx"));
        // Gives the permission back so that the folder can be cleaned up later.
        chmod(locked.c_str(), 0700);
    }
}

}  // namespace

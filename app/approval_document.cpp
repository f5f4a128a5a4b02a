/*
 * Prepares an approval document's starting values, proposes its file name and checks or clears the
 * place it is written to. The name joins the cleaned user texts with a formatted date. The
 * functions keep no state between calls; they read the profile and work on the file system.
 */
#include "app/approval_document.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/c_format.h"
#include "platform/paths.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"

ApprovalDocument InitialApprovalDocument(int64_t now)
{
    using namespace profile_keys;
    ApprovalDocument doc;
    // The cast keeps the low byte, so a stored 258 is taken as 2.
    doc.eventIndex = static_cast<uint8_t>(GetProfileInt(kMainSection, kRqUtilEvent, 0));
    doc.gradeIndex = static_cast<uint8_t>(GetProfileInt(kMainSection, kRqUtilGrade, 0));
    doc.maxSoundPressureSpec = "75";
    doc.ampPower = "10";
    doc.ampChannels = "2";
    doc.ampLoad = "6";
    doc.speakerImpedance = "6";
    doc.speakerPowerLeft = "10";
    doc.speakerPowerRight = "10";
    doc.date = now;
    doc.documentPath =
        GetProfileString(kMainSection, kApprovalFilePath, DocumentsFolder() + "/Default_Output_File.xlsx");
    return doc;
}

std::string FormatApprovalDate(int64_t time)
{
    int year = 0;
    int month = 0;
    int day = 0;
    const time_t t = static_cast<time_t>(time);
    std::tm local{};
    // A time that does not survive the round trip through time_t, or that localtime_r refuses,
    // leaves the three zeros in place.
    if (static_cast<int64_t>(t) == time && localtime_r(&t, &local)) {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
    }
    return StrPrintf("%02d%02d%02d", year - 2000, month, day);
}

namespace {

std::string OneNamePart(std::string text)
{
    for (char& c : text) {
        // A NUL would end the path early at c_str(), losing the date and extension.
        if (c == '/' || c == '\0')
            c = '_';
    }
    return text;
}

}  // namespace

std::string ApprovalDocumentName(const std::string& modelName, const std::string& chassis, const std::string& eventText,
                                 int64_t date)
{
    return OneNamePart(modelName + "(" + chassis + ") " + eventText) + " 음질검토서_" + FormatApprovalDate(date) +
        ".xlsx";
}

ApprovalFileClear EraseExistingDocument(const std::string& path)
{
    struct stat st {};
    // lstat looks at a link itself, so a link whose target is gone still counts as present and is
    // removed.
    if (lstat(path.c_str(), &st) != 0)
        return ApprovalFileClear::NoFile;
    // unlink leaves a folder alone, as DeleteFile does.
    return unlink(path.c_str()) == 0 ? ApprovalFileClear::Erased : ApprovalFileClear::NotErased;
}

bool ApprovalDocumentExists(const std::string& path)
{
    struct stat st {};
    // Unlike lstat, stat follows links: one whose target is gone counts as missing.
    return stat(path.c_str(), &st) == 0;
}

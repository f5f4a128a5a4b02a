#pragma once

#include <array>
#include <cstdint>
#include <string>

// The data of a sound-quality approval document ("승인서") of a TV model, as the
// approval document dialog gathers it, and the rules of its file name. The numbers
// stay the texts the user typed.
struct ApprovalDocument {
    std::string modelName;
    std::string chassis;
    uint8_t eventIndex = 0;  // into kApprovalEvents
    uint8_t gradeIndex = 0;  // into kApprovalGrades
    std::string maxSoundPressure;  // dB
    std::string maxSoundPressureSpec;
    std::string swVersion;
    std::string appVersion;
    std::string ampText;
    std::string ampPower;  // W per channel
    std::string ampChannels;
    std::string ampLoad;  // ohm
    std::string speakerLeft;
    std::string speakerRight;
    std::string speakerImpedance;  // ohm
    std::string speakerPowerLeft;  // W
    std::string speakerPowerRight;  // W
    int64_t date = 0;  // seconds since 1970
    std::string documentPath;
    std::string loadedDocumentPath;
};

inline constexpr std::array<const char*, 3> kApprovalEvents = {"PP", "DV", "PV"};
inline constexpr std::array<const char*, 6> kApprovalGrades = {"S", "A", "B", "C", "D", "E"};

// The file dialogs' filter and default extension of an approval document.
inline constexpr const char* kApprovalFileFilter =
    "Extended Excel File(*.xlsx)|*.xlsx|Excel File(*.xls)|*.xls|All File(*.*)|*.*|";
// One extension: a name typed without one becomes a .xlsx file.
inline constexpr const char* kApprovalDefaultExt = "xlsx";
inline constexpr const char* kApprovalNotErased =
    "A duplicated named file is not erased... Close or remove destination file!";
inline constexpr const char* kApprovalFileMissing = "File not exist!";

// The values of the dialog's first initialisation at time `now`: the event and
// grade from the profile ("RQ_UTIL_EVENT", "RQ_UTIL_GRADE", default 0, kept as a
// byte), the document path from "ApprovalFilePath" (default: the documents folder's
// "Default_Output_File.xlsx"), the specification 75 dB, the amplifier 10 W x 2 Ch
// into 6 ohm, the speakers 6 ohm and 10 W + 10 W; every other text empty.
ApprovalDocument InitialApprovalDocument(int64_t now);

// The date of a document name: year - 2000, month and day of the local date as
// "%02d%02d%02d" (261221 for 21 December 2026); a time with no calendar date
// counts as year 0, month 0, day 0, which gives "-20000000".
std::string FormatApprovalDate(int64_t time);

// The proposed file name: model, "(", chassis, ") ", event text, " 음질검토서_",
// the date and ".xlsx", e.g. "M1(C1) PV 음질검토서_261221.xlsx". A "/" (or a NUL)
// in the user's texts becomes "_", so the proposal is always one name in the
// dialog's folder and never a path into another.
std::string ApprovalDocumentName(const std::string& modelName, const std::string& chassis, const std::string& eventText,
                                 int64_t date);

// Makes room for a new document at `path`: a file (or link) there is removed; a
// folder, or a file that cannot be removed, stays and gives NotErased. A path
// that cannot be looked at counts as free.
enum class ApprovalFileClear { NoFile, Erased, NotErased };
ApprovalFileClear EraseExistingDocument(const std::string& path);

// Whether something exists at `path` to load.
bool ApprovalDocumentExists(const std::string& path);

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/chip_export_values.h"
#include "files/compare_snapshot.h"

// The Excel 2003 XML (SpreadsheetML) workbooks of the equaliser and DRC settings:
// the amp table (a peq and a drc sheet) written beside a settings file, and the
// compare workbook (peq, drc and sorted peq sheets) that sets the values read
// back from the TV beside the loaded ones, with O/X marks and a PASS/FAIL row.
// Every cell is a text cell; the text is built here and written by the caller.

// The outcome of a compare workbook; every flag starts true and a failing sheet
// clears its own.
struct CompareVerdict {
    bool eqRegistersOk = true;
    bool eqCoefficientsOk = true;
    bool drcOk = true;
};

// "EQ : OK, DRC : NG" and the like.
std::string CompareVerdictText(const CompareVerdict& verdict);

// What one chip holds now: its words and register image as the exports take
// them, its filter design page's APEQ flags and its DRC band mode.
struct WorkbookChipValues {
    ChipExportValues values;
    std::array<int, 6> apeqEnable{};
    int drcBandMode = 0;  // 0 Off, 1-3 bands
};

struct WorkbookInput {
    std::string ampChipType;  // the Main page's "Ampchip Type"
    std::string mounting;  // its "Stand / Wallmount"
    std::string country;  // the country text of the workbook
    bool twoChipMode = false;
    bool onBoardMode = false;
    std::array<WorkbookChipValues, 2> chips{};
    CompareSnapshot snapshot{};
};

// Which chips a sheet covers: 0 chip 1, 1 chip 2, 255 both (chip 2 only in
// two-chip mode).
constexpr uint8_t kAllChips = 255;

// One worksheet each, appended to out. compareMode 0 is the plain table; with a
// compare layout in On Board mode the sheet also gets the readback rows, the
// compared rows and its Test Result, and a failing sheet clears its flag in
// verdict.
void WritePeqSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                   CompareVerdict& verdict);
void WriteDrcSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                   CompareVerdict& verdict);
void WriteComparedPeqSheet(std::string& out, const WorkbookInput& in, uint8_t chipSelect, int compareMode,
                           CompareVerdict& verdict);

// The whole files.
std::string AmpTableWorkbook(const WorkbookInput& in, uint8_t chipSelect);
std::string CompareWorkbook(const WorkbookInput& in, uint8_t chipSelect, int compareMode, CompareVerdict& verdict);

// Five words, ordered by their first differing word (unsigned).
using CoefficientRecord = std::array<uint32_t, 5>;
// Ascending bubble sort in place; equal records keep their order.
void SortCoefficientRecords(CoefficientRecord* records, int count);

// "amp_table" + country + ".xls" in the folder of a settings file; nothing for a
// path without a '.' or a '/'.
std::optional<std::string> AmpTableWorkbookPath(const std::string& statusPath, const std::string& country);
// In a folder: "readback_amp_table" + country + ".xls"; beside a settings file:
// its path without the file name's extension + "_readback_compared_table" +
// country + ".xls".
std::string CompareWorkbookPath(const std::string& path, bool pathIsFolder, const std::string& country);

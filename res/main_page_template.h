/*
 * Describes the Main dialog as constant data: the control ids, a table that places each control,
 * and the template that binds the table to number 130. The table runs in blocks for link, chip 1,
 * chip 2, page buttons, XML attributes and control mode. Chip 2's block repeats chip 1's layout
 * 430 units further right, but the ids follow no such offset. Styles give the starting state only.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 130, the Main page: link, slave addresses, two-chip mode, the per-chip
// switches, the page buttons, and the hidden control-mode, XML and reset groups.
namespace main_page_ids {
constexpr int kSerialSetup = 1000;
// The three link radios form one group that starts at Serial, and all of them begin hidden.
constexpr int kSerial = 1001;
constexpr int kCypress = 1002;
constexpr int kAtmel = 1003;
constexpr int kInputPort = 1004;
constexpr int kMixer = 1005;
constexpr int kPreprocessor = 1006;
constexpr int kVolume = 1007;
constexpr int kOutputPort = 1008;
constexpr int kDrc = 1009;
constexpr int kExit = 1010;
// There is no fixed step from a chip-1 id to its chip-2 partner: Sound OFF goes from 1011 to 1018,
// BTL from 1013 to 1024, Initialize from 1014 to 1019. Name both ids instead of computing one.
constexpr int kSoundOff1 = 1011;
constexpr int kTwoChipMode = 1012;
constexpr int kBtl1 = 1013;
constexpr int kInitialize1 = 1014;
// A push-like check box, so it stays down when pressed and has a state to read. The two address
// edits beside it start disabled.
constexpr int kSlaveAddressSet = 1015;
constexpr int kSlaveEdit1 = 1016;
constexpr int kSlaveEdit2 = 1017;
constexpr int kSoundOff2 = 1018;
constexpr int kInitialize2 = 1019;
// The chip labels are read-only edits and the frames group boxes; all four start with empty text.
constexpr int kChipLabel1 = 1020;
constexpr int kChipLabel2 = 1021;
constexpr int kChipFrame1 = 1022;
constexpr int kChipFrame2 = 1023;
constexpr int kBtl2 = 1024;
// Save and load ids interleave with the XML lists: 1472 and 1473 save, 1474 and 1475 are lists,
// 1476 and 1477 load. A range test over 1472-1477 would catch the wrong controls.
constexpr int kSaveStatus1 = 1472;
constexpr int kSaveStatus2 = 1473;
// The country, amp type and stand lists are editable combos, so the text can be one that is not
// among the items; read the text and not just the selected position.
constexpr int kCountryList = 1474;
constexpr int kAmpTypeList = 1475;
constexpr int kLoadStatus1 = 1476;
constexpr int kLoadStatus2 = 1477;
constexpr int kStandList = 1478;
constexpr int kXmlFrame = 1485;
constexpr int kCountryLabel = 1486;
constexpr int kAmpTypeLabel = 1487;
constexpr int kStandLabel = 1488;
constexpr int kLatencyLabel = 1508;
// EVM opens a second radio group, separate from the link radios, so a choice here leaves the link
// choice alone.
constexpr int kEvm = 1511;
constexpr int kOnBoard = 1512;
constexpr int kControlModeFrame = 1517;
constexpr int kReadback = 1572;
constexpr int kSaveReadback = 1573;
// The button and the static kShellLabel both read "Send Shell"; the label sits to the right of the
// button and has its own id, so its text can change alone.
constexpr int kSendShell = 1574;
constexpr int kCompare = 1577;
// The only control of the control-mode block that starts hidden.
constexpr int kRollback = 1578;
constexpr int kSettingFile = 1579;
// Read-only, so the path cannot be typed in, though a program can still set the text.
constexpr int kCompareFileEdit = 1580;
constexpr int kShellLabel = 1581;
constexpr int kCompareLabel = 1582;
constexpr int kCompareFileLabel = 1586;
constexpr int kUiReset1 = 1587;
constexpr int kUiReset2 = 1588;
// Four separate check boxes under the country list, so more than one can be ticked. They start
// hidden.
constexpr int kCountryKr = 1644;
constexpr int kCountryEu = 1645;
constexpr int kCountryIn = 1646;
constexpr int kCountryEtc = 1647;
constexpr int kSaveXml = 1648;
}  // namespace main_page_ids

// Order matters for the radios: a group runs from a row marked kStyleGroupStart through the radios
// that follow, so Cypress and Atmel must stay after Serial, and On Board after EVM. Chip 2's rows
// equal chip 1's with x + 430, such as UI Reset at 280 and 710; move both together. The page
// buttons step by 140 from x = 10.
inline constexpr ControlTemplate kMainPageControls[] = {
    // Link
    {ControlKind::Radio, main_page_ids::kSerial, "Serial", {10, 10, 90, 22}, kStyleHidden | kStyleGroupStart},
    {ControlKind::Radio, main_page_ids::kCypress, "USB (Cypress)", {105, 10, 120, 22}, kStyleHidden},
    {ControlKind::Radio, main_page_ids::kAtmel, "USB (Atmel)", {230, 10, 120, 22}, kStyleHidden},
    {ControlKind::Button, main_page_ids::kSerialSetup, "Serial setup", {10, 38, 130, 30}},
    {ControlKind::CheckBox, main_page_ids::kSlaveAddressSet, "Slave address", {150, 38, 130, 30}, kStylePushLike},
    {ControlKind::Edit, main_page_ids::kSlaveEdit1, "", {290, 40, 44, 26}, kStyleDisabled},
    {ControlKind::Edit, main_page_ids::kSlaveEdit2, "", {340, 40, 44, 26}, kStyleDisabled},
    {ControlKind::CheckBox, main_page_ids::kTwoChipMode, "2 Chip Mode", {400, 40, 140, 26}},
    {ControlKind::Static, main_page_ids::kLatencyLabel, "", {560, 44, 300, 20}},
    // Chip 1
    {ControlKind::GroupBox, main_page_ids::kChipFrame1, "", {10, 80, 420, 210}},
    {ControlKind::Edit, main_page_ids::kChipLabel1, "", {20, 100, 60, 40}, kStyleReadOnly},
    {ControlKind::CheckBox, main_page_ids::kSoundOff1, "Sound OFF", {90, 104, 150, 30}, kStylePushLike},
    {ControlKind::CheckBox, main_page_ids::kBtl1, "Parallel BTL Mode (PWM Woofer Mapping)", {20, 150, 400, 24}},
    {ControlKind::Button, main_page_ids::kInitialize1, "2CH Initialize", {20, 185, 150, 30}},
    {ControlKind::Button, main_page_ids::kSaveStatus1, "Save Status", {20, 240, 120, 30}},
    {ControlKind::Button, main_page_ids::kLoadStatus1, "Load Status", {150, 240, 120, 30}},
    {ControlKind::Button, main_page_ids::kUiReset1, "UI Reset", {280, 240, 120, 30}, kStyleHidden},
    // Chip 2
    {ControlKind::GroupBox, main_page_ids::kChipFrame2, "", {440, 80, 420, 210}},
    {ControlKind::Edit, main_page_ids::kChipLabel2, "", {450, 100, 60, 40}, kStyleReadOnly},
    {ControlKind::CheckBox, main_page_ids::kSoundOff2, "Sound OFF", {520, 104, 150, 30}, kStylePushLike},
    {ControlKind::CheckBox, main_page_ids::kBtl2, "Parallel BTL Mode (PWM Woofer Mapping)", {450, 150, 400, 24}},
    {ControlKind::Button, main_page_ids::kInitialize2, "2CH Initialize", {450, 185, 150, 30}},
    {ControlKind::Button, main_page_ids::kSaveStatus2, "Save Status", {450, 240, 120, 30}},
    {ControlKind::Button, main_page_ids::kLoadStatus2, "Load Status", {580, 240, 120, 30}},
    {ControlKind::Button, main_page_ids::kUiReset2, "UI Reset", {710, 240, 120, 30}, kStyleHidden},
    // Pages
    {ControlKind::Button, main_page_ids::kInputPort, "Input Port", {10, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kMixer, "Mixer", {150, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kPreprocessor, "Preprocessor", {290, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kVolume, "Volume", {430, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kOutputPort, "Output Port", {570, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kDrc, "DRC", {710, 305, 130, 40}},
    {ControlKind::Button, main_page_ids::kExit, "Exit", {10, 355, 130, 30}, kStyleHidden},
    // XML attributes
    {ControlKind::GroupBox, main_page_ids::kXmlFrame, "XML Attributes", {10, 395, 850, 75}},
    {ControlKind::Static, main_page_ids::kCountryLabel, "Country", {20, 418, 70, 20}},
    {ControlKind::ComboBox, main_page_ids::kCountryList, "", {90, 415, 100, 24}, kStyleEditable},
    {ControlKind::Static, main_page_ids::kAmpTypeLabel, "Ampchip Type", {200, 418, 100, 20}},
    {ControlKind::ComboBox, main_page_ids::kAmpTypeList, "", {300, 415, 160, 24}, kStyleEditable},
    {ControlKind::Static, main_page_ids::kStandLabel, "Stand / Wallmount", {470, 418, 130, 20}},
    {ControlKind::ComboBox, main_page_ids::kStandList, "", {600, 415, 120, 24}, kStyleEditable},
    {ControlKind::Button, main_page_ids::kSaveXml, "Save XML", {730, 412, 120, 30}},
    {ControlKind::CheckBox, main_page_ids::kCountryKr, "KR", {90, 445, 50, 20}, kStyleHidden},
    {ControlKind::CheckBox, main_page_ids::kCountryEu, "EU", {145, 445, 50, 20}, kStyleHidden},
    {ControlKind::CheckBox, main_page_ids::kCountryIn, "IN", {200, 445, 50, 20}, kStyleHidden},
    {ControlKind::CheckBox, main_page_ids::kCountryEtc, "ETC", {255, 445, 50, 20}, kStyleHidden},
    // Control mode (TV-shell readback and compare)
    {ControlKind::GroupBox, main_page_ids::kControlModeFrame, "Control Mode", {870, 10, 300, 460}},
    {ControlKind::Radio, main_page_ids::kEvm, "EVM", {880, 35, 80, 22}, kStyleGroupStart},
    {ControlKind::Radio, main_page_ids::kOnBoard, "On Board", {970, 35, 100, 22}},
    {ControlKind::Button, main_page_ids::kReadback, "Readback", {880, 70, 280, 30}},
    {ControlKind::Button, main_page_ids::kSaveReadback, "Save Readback(xml/xls)", {880, 110, 280, 30}},
    {ControlKind::Button, main_page_ids::kSendShell, "Send Shell", {880, 150, 180, 30}},
    {ControlKind::Static, main_page_ids::kShellLabel, "Send Shell", {1070, 156, 90, 20}},
    {ControlKind::Button, main_page_ids::kCompare, "Compare", {880, 190, 180, 30}},
    {ControlKind::Static, main_page_ids::kCompareLabel, "", {1070, 196, 90, 20}},
    {ControlKind::Button, main_page_ids::kRollback, "Rollback 1Byte Reg", {880, 230, 280, 30}, kStyleHidden},
    {ControlKind::Static, main_page_ids::kCompareFileLabel, "Compare File path:", {880, 275, 280, 20}},
    {ControlKind::Edit, main_page_ids::kCompareFileEdit, "", {880, 300, 280, 26}, kStyleReadOnly},
    {ControlKind::Button, main_page_ids::kSettingFile, "Setting File", {880, 335, 280, 30}},
};

// The control-mode frame ends at x = 870 + 300 = 1170 and the lowest frames at y = 470, so 1180 x
// 480 leaves a margin of 10 on both sides.
inline constexpr DialogTemplate kMainPageTemplate{130, "", 1180, 480, kMainPageControls};

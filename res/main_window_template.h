/*
 * Describes two dialogs as constant data: the main window and the About box. A control table gives
 * the kind, id, caption, rectangle and starting style of each control, and a DialogTemplate joins
 * that table to a dialog id, title and size. Outside the preset slot buttons, the main table
 * repeats the ids as plain numbers instead of using the constants, so a changed id has to be
 * edited in both places. Controls with id -1 cannot be told apart by id.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 102: the main window. Pages sit at (15, 57) above the manual register
// fields; the window is sized from "Show 2Way Spk" (1035) when it is shown.
namespace main_window_ids {
constexpr int kSlaveAddress = 1001;
constexpr int kManualAddress = 1002;
// The address and data fields come in four pairs. The data fields for sending (1003, 1007) accept
// typing, while those for reading (1005, 1009) are created read-only. The 4-byte data fields are
// 80 wide against 32 for the 1-byte ones.
constexpr int kManualData = 1003;
constexpr int kReadAddress = 1004;
constexpr int kReadData = 1005;
constexpr int kWordAddress = 1006;
constexpr int kWordData = 1007;
constexpr int kWordReadAddress = 1008;
constexpr int kWordReadData = 1009;
constexpr int kShowLog = 1010;
constexpr int kSaveStatus = 1011;
constexpr int kLoadStatus = 1012;
constexpr int kConnect = 1013;
constexpr int kProgress = 1014;
constexpr int kRegisterStatus = 1016;
constexpr int kValueStatus = 1017;
constexpr int kStatus = 1018;
constexpr int kSendManual = 1019;
constexpr int kSendRead = 1020;
constexpr int kSendWord = 1021;
constexpr int kSendWordRead = 1022;
// In the ten slot ids, slot 2 is slot 1 plus one: Save is 1023 and 1024, Load 1025 and 1026.
// Captions repeat across the FR and WF columns, so the id is what tells two "Save" buttons apart.
constexpr int kSaveSlot1 = 1023;
constexpr int kSaveSlot2 = 1024;
constexpr int kLoadSlot1 = 1025;
constexpr int kLoadSlot2 = 1026;
constexpr int kSaveWfSlot1 = 1027;
constexpr int kSaveWfSlot2 = 1028;
constexpr int kLoadWfSlot1 = 1029;
constexpr int kLoadWfSlot2 = 1030;
constexpr int kDownSlot1 = 1031;
constexpr int kDownSlot2 = 1032;
// The three tab strips sit side by side at x = 10, 620 and 960, but their ids are not consecutive,
// so a row's id cannot be computed as 1000 plus its index.
constexpr int kTabRow0 = 1000;
constexpr int kTabRow1 = 1015;
constexpr int kTabRow2 = 1033;
// Created hidden, together with 1037, yet its rectangle still matters because the window takes its
// size from this control.
constexpr int kShowTwoWay = 1035;
constexpr int kTwoWaySave = 1037;
constexpr int kIncludeDrc = 1345;
}  // namespace main_window_ids

// Styles here are starting states. The preset slot controls carry no hidden style, so hiding them
// is left to run-time code; their two "Down" buttons also start disabled.
inline constexpr ControlTemplate kMainWindowControls[] = {
    {ControlKind::Tab, 1000, "", {10, 8, 600, 26}, kStyleNone},
    {ControlKind::Tab, 1015, "", {620, 8, 330, 26}, kStyleNone},
    {ControlKind::Tab, 1033, "", {960, 8, 150, 26}, kStyleHidden},

    {ControlKind::Static, -1, "Slave", {15, 786, 40, 20}, kStyleNone},
    {ControlKind::Edit, 1001, "", {55, 784, 32, 22}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual input", {100, 764, 175, 56}, kStyleNone},
    {ControlKind::Edit, 1002, "", {110, 786, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1003, "", {147, 786, 32, 22}, kStyleNone},
    {ControlKind::Button, 1019, "Send", {190, 784, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual read", {285, 764, 175, 56}, kStyleNone},
    {ControlKind::Edit, 1004, "", {295, 786, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1005, "", {332, 786, 32, 22}, kStyleReadOnly},
    {ControlKind::Button, 1020, "Send", {375, 784, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual 4byte input", {470, 764, 220, 56}, kStyleNone},
    {ControlKind::Edit, 1006, "", {480, 786, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1007, "", {517, 786, 80, 22}, kStyleNone},
    {ControlKind::Button, 1021, "Send", {605, 784, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual 4byte read", {700, 764, 220, 56}, kStyleNone},
    {ControlKind::Edit, 1008, "", {710, 786, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1009, "", {747, 786, 80, 22}, kStyleReadOnly},
    {ControlKind::Button, 1022, "Send", {835, 784, 75, 26}, kStyleNone},

    {ControlKind::CheckBox, 1013, "Disconnected", {935, 766, 110, 26}, kStylePushLike},
    {ControlKind::CheckBox, 1010, "Show Log", {935, 796, 110, 26}, kStylePushLike},
    {ControlKind::Button, 1011, "Save Status", {700, 736, 105, 24}, kStyleNone},
    {ControlKind::Button, 1012, "Load Status", {815, 736, 105, 24}, kStyleNone},

    {ControlKind::Static, 1016, " Register :", {1060, 766, 160, 18}, kStyleNone},
    {ControlKind::Static, 1017, " Value :", {1060, 786, 160, 18}, kStyleNone},
    {ControlKind::Static, 1018, " Status :", {1060, 806, 260, 18}, kStyleNone},

    {ControlKind::Progress, 1014, "", {15, 832, 905, 14}, kStyleNone},

    // A/B preset slots, hidden at start-up for good.
    {ControlKind::Static, 1492, "FR", {960, 700, 40, 18}, kStyleNone},
    {ControlKind::Static, 1034, "WF", {1120, 700, 40, 18}, kStyleNone},
    {ControlKind::Static, 1493, "1", {940, 720, 15, 18}, kStyleNone},
    {ControlKind::Static, 1494, "2", {940, 740, 15, 18}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveSlot1, "Save", {960, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadSlot1, "Load", {1012, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveWfSlot1, "Save", {1120, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadWfSlot1, "Load", {1172, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kDownSlot1, "Down", {1230, 718, 60, 20}, kStyleDisabled},
    {ControlKind::Button, main_window_ids::kSaveSlot2, "Save", {960, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadSlot2, "Load", {1012, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveWfSlot2, "Save", {1120, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadWfSlot2, "Load", {1172, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kDownSlot2, "Down", {1230, 740, 60, 20}, kStyleDisabled},
    {ControlKind::CheckBox, 1345, "Include DRC", {1064, 700, 100, 18}, kStyleNone},

    {ControlKind::CheckBox, 1035, "Show 2Way Spk", {1200, 830, 120, 22}, kStyleHidden},
    {ControlKind::Button, 1037, "2Way Save", {1200, 856, 120, 22}, kStyleHidden},
};

// The 1340 x 900 size encloses the whole table: the rightmost controls end at 1200 + 120 = 1320
// and the lowest at 856 + 22 = 878.
inline constexpr DialogTemplate kMainWindowTemplate{102, "KR44-5390F-A", 1340, 900, kMainWindowControls};

// Template 100: the About box.
inline constexpr ControlTemplate kAboutControls[] = {
    {ControlKind::Static, 1400, "", {20, 20, 32, 32}, kStyleNone},
    {ControlKind::Static, 1491, "", {70, 20, 220, 60}, kStyleNone},
    {ControlKind::Button, 1, "OK", {215, 135, 75, 26}, kStyleNone},
};

// The title and both static controls are empty, so their content must be set at run time. Ids need
// to be unique within one template only: 1400 is also a Monitor2 radio in template 160.
inline constexpr DialogTemplate kAboutTemplate{100, "", 310, 180, kAboutControls};

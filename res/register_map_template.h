/*
 * Lays out a page with two register grids, one for 1-byte and one for 4-byte values, each with its
 * own read and write button. The table writes the ids as plain numbers, so they must be kept equal
 * to the constants by hand.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 139: the Register Map page.
namespace register_map_ids {
constexpr int kReadBytes = 1000;
// Both write buttons start disabled while the read buttons are usable at once.
constexpr int kWriteBytes = 1001;
constexpr int kReadWords = 1002;
constexpr int kWriteWords = 1003;
constexpr int kPage03 = 1004;
constexpr int kPage08 = 1005;
// 1004 to 1007 are four radios in two groups. The group start on 1006 keeps choosing a chip from
// clearing the coefficient page choice.
constexpr int kChip1 = 1006;
constexpr int kChip2 = 1007;
constexpr int kByteGrid = 1008;
constexpr int kWordGrid = 1009;
}  // namespace register_map_ids

inline constexpr ControlTemplate kRegisterMapControls[] = {
    {ControlKind::GroupBox, -1, "1byte Register", {5, 5, 975, 225}, kStyleNone},
    {ControlKind::Grid, 1008, "", {12, 25, 962, 196}, kStyleNone},
    {ControlKind::GroupBox, -1, "4byte Register", {5, 235, 975, 225}, kStyleNone},
    {ControlKind::Grid, 1009, "", {12, 255, 962, 196}, kStyleNone},
    {ControlKind::Button, 1000, "Read 1byte Data", {12, 470, 130, 26}, kStyleNone},
    {ControlKind::Button, 1001, "Write 1byte Data", {150, 470, 130, 26}, kStyleDisabled},
    {ControlKind::Button, 1002, "Read 4byte Data", {300, 470, 130, 26}, kStyleNone},
    {ControlKind::Button, 1003, "Write 4byte Data", {438, 470, 130, 26}, kStyleDisabled},
    {ControlKind::GroupBox, -1, "Coefficient Page", {590, 462, 170, 40}, kStyleNone},
    {ControlKind::Radio, 1004, "0x03", {600, 478, 70, 20}, kStyleGroupStart},
    {ControlKind::Radio, 1005, "0x08", {680, 478, 70, 20}, kStyleNone},
    {ControlKind::GroupBox, -1, "Chip", {780, 462, 170, 40}, kStyleNone},
    {ControlKind::Radio, 1006, "Radio1", {790, 478, 70, 20}, kStyleGroupStart},
    {ControlKind::Radio, 1007, "Radio2", {870, 478, 70, 20}, kStyleNone},
};

inline constexpr DialogTemplate kRegisterMapTemplate{139, "", 990, 510, kRegisterMapControls};

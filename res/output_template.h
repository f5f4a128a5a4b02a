/*
 * Builds the control tables of the two Output Port pages from one layout function, so both chips
 * get the same arrangement. An OutputIds value supplies a page's control ids, OutputControls walks
 * the layout and places those ids in it at compile time, and the resulting array feeds a
 * DialogTemplate. The item and caption arrays are shared by both pages; the radio captions go into
 * the tables, while combo box entries hold no items and need them added at run time.
 */
#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"

// Templates 138 (Output Port, chip 1) and 160 (chip 2). The two pages number
// their controls differently, so each has its own id table.
struct OutputIds {
    // The order of these fields is part of the contract, because both id tables below are filled
    // by position. Nearly all are plain ints, so a field inserted in the middle without matching
    // values in both tables shifts the later ids, often without a compile error.
    int holdTime, restoreThd, intervalRatio, mpw;
    int ports[4];  // 1A, 1B, 2A, 2B
    int pfcSlider, pfcText, ppcSlider, ppcText, phase;
    int hiddenOff, softStart, hiddenEdit;
    int outputMode[4];
    int wckGroup, wckOff, wckOn;
    int mlpSlider, mlpText, mlpNs;
    int start, stop, level, detectChannel, detectPosition, progress;
    int switching[4];
    int mask[2];  // "High", "Low"
    int monitor1[7];
    int monitor2[7];
    int read, status;
    int saveFrSpec, saveWfSpec, exportC, saveConf, loadConf;
    int nsSelect;
    int chipMark;
};

// Values follow the field order of OutputIds, not numeric order: phase is 1460 between 1414 and
// 1415. The seventh id of each monitor group lies apart from the other six (1573 after 1451), so a
// monitor radio must be found through the array and not by adding to the first id.
inline constexpr OutputIds kOutputIds{
    1402, 1404, 1405, 1406, {1407, 1408, 1409, 1410}, 1411, 1412, 1413, 1414, 1460, 1415, 1427, 1428,
    {1429, 1430, 1431, 1432}, 1554, 1468, 1470, 1424, 1425, 1461, 1434, 1435, 1438, 1436, 1437, 1439,
    {1440, 1441, 1442, 1443}, {1444, 1445}, {1446, 1447, 1448, 1449, 1450, 1451, 1573},
    {1452, 1453, 1454, 1455, 1456, 1457, 1574}, 1458, 1459, 1462, 1463, 1497, 1607, 1608, 1426, 1416};
// Some numbers mean different controls on the two pages: 1404 is the restore threshold list on
// chip 1 but the FR spec button here. 1607 and 1608 are the same buttons on both. Code handling a
// control therefore has to know which page it came from.
inline constexpr OutputIds kOutputWFIds{
    1354, 1355, 1356, 1357, {1358, 1359, 1360, 1361}, 1364, 1366, 1365, 1367, 1368, 1362, 1363, 1369,
    {1370, 1371, 1372, 1373}, 1555, 1465, 1466, 1374, 1375, 1376, 1377, 1379, 1378, 1380, 1381, 1382,
    {1383, 1384, 1385, 1386}, {1389, 1390}, {1392, 1393, 1394, 1395, 1396, 1397, 1575},
    {1398, 1399, 1400, 1401, 1402, 1403, 1576}, 1387, 1388, 1404, 1405, 1498, 1607, 1608, 1391, 1417};

// The items of the lists and the captions of the radio groups, in register value
// order (the monitors in the order of their codes 0-4, 7, 15).
inline constexpr const char* kHoldTimeItems[] = {"0.5 msec", "1 msec", "2 msec", "4 msec", "8 msec", "16 msec"};
inline constexpr const char* kRestoreThdItems[] = {"2", "5", "10", "15", "20", "25", "30", "Infinity"};
inline constexpr const char* kIntervalRatioItems[] = {"2", "4"};
// Descending on purpose of the value order: index 0 is 80ns and index 3 is 20ns. Sorting the items
// would change which value a selection stands for.
inline constexpr const char* kMpwItems[] = {"80ns", "60ns", "40ns", "20ns"};
inline constexpr const char* kPortItems[] = {"CH. 1A", "CH. 1B", "CH. 2A", "CH. 2B"};
inline constexpr const char* kDetectChannelItems[] = {"L + R", "L", "R"};
inline constexpr const char* kDetectPositionItems[] = {"After", "Before"};
inline constexpr const char* kNsSelectItems[] = {"7bit NS*2", "8bit NS(New)"};
// The layout loops run to a fixed 4 here and for the switching captions, and to 7 for the
// monitors. A new caption also needs a longer id array, a new loop bound and a larger
// kControlCount.
inline constexpr const char* kOutputModeCaptions[] = {"AD (Asynchronous)", "AD (Synchronous)", "D-BTL (Ternary)",
                                                      "AM Interference"};
inline constexpr const char* kSwitchingCaptions[] = {"CH1/CH2 ON", "CH1 OFF", "CH2 OFF", "CH1/CH2 OFF"};
// Index and code part ways after the fifth entry: "PWM Mask" is index 5 but code 7, and "S-Data"
// is index 6 but code 15, so a selection must be mapped and not written as it is.
inline constexpr const char* kMonitorCaptions[] = {"FaultB", "PWM1A", "PWM1B", "PWM2A", "PWM2B", "PWM Mask", "S-Data"};

namespace output_template_detail {

// Must equal the number of add calls made by OutputControls, loops included. One too many writes
// past the array, which fails compile-time evaluation; one too few leaves an empty last entry,
// which the assertions on the chip mark catch.
constexpr size_t kControlCount = 88;

// chipTwo changes just the restore threshold label, which of the two spec buttons is visible and
// whether the chip mark shows. Positions are the same for both pages.
constexpr std::array<ControlTemplate, kControlCount> OutputControls(const OutputIds& ids, bool chipTwo)
{
    std::array<ControlTemplate, kControlCount> c{};
    size_t n = 0;
    // Appends one entry at the next free slot, so the order of the calls is the order of the
    // table. Rectangles are x, y, width, height.
    const auto add = [&c, &n](ControlKind kind, int id, const char* caption, ControlRect rect, uint32_t style = 0) {
        c[n++] = {kind, id, caption, rect, style};
    };
    using K = ControlKind;
    add(K::GroupBox, -1, "Protect control", {10, 6, 160, 168});
    add(K::Static, -1, "Hold time", {20, 24, 140, 20});
    add(K::ComboBox, ids.holdTime, "", {20, 44, 140, 26});
    add(K::Static, -1, chipTwo ? "Restore Threshold" : "Restore Thd", {20, 74, 140, 20});
    add(K::ComboBox, ids.restoreThd, "", {20, 94, 140, 26});
    add(K::Static, -1, "Interval Ratio", {20, 124, 140, 20});
    add(K::ComboBox, ids.intervalRatio, "", {20, 144, 140, 26});
    add(K::GroupBox, -1, "MPW", {180, 6, 110, 70});
    add(K::ComboBox, ids.mpw, "", {190, 34, 90, 26});

    add(K::GroupBox, -1, "PWM", {300, 6, 380, 168});
    // The array is local, but its elements point to string literals, which live for the whole
    // program, so the table may keep these pointers after the function returns.
    const char* portNames[] = {"Port 1A", "Port 1B", "Port 2A", "Port 2B"};
    for (int p = 0; p < 4; ++p) {
        // Lays the ports out two by two. For p = 3, x = 310 + 100 = 410 and y = 24 + 56 = 80, with
        // the list 20 lower at y = 100.
        const int x = 310 + (p % 2) * 100;
        const int y = 24 + (p / 2) * 56;
        add(K::Static, -1, portNames[p], {x, y, 90, 20});
        add(K::ComboBox, ids.ports[p], "", {x, y + 20, 90, 26});
    }
    add(K::Static, -1, "PFC", {520, 24, 40, 20});
    add(K::Slider, ids.pfcSlider, "", {522, 44, 30, 96}, kStyleVertical);
    add(K::Static, ids.pfcText, "0x00", {510, 144, 50, 20});
    add(K::Static, -1, "PPC", {580, 24, 40, 20});
    add(K::Slider, ids.ppcSlider, "", {582, 44, 30, 96}, kStyleVertical);
    add(K::Static, ids.ppcText, "0x06", {570, 144, 50, 20});
    add(K::Edit, ids.phase, "", {310, 140, 80, 24}, kStyleReadOnly);
    add(K::Static, -1, "o", {394, 140, 14, 20});
    add(K::CheckBox, ids.hiddenOff, "OFF", {630, 24, 44, 22}, kStyleHidden);
    add(K::CheckBox, ids.softStart, "PWM Soft Start Enable", {420, 140, 90, 22}, kStyleHidden);
    add(K::Edit, ids.hiddenEdit, "", {630, 50, 44, 24}, kStyleHidden | kStyleDisabled);

    add(K::GroupBox, -1, "PWM Output Mode", {690, 6, 190, 120});
    // Only the first radio carries the group start; on the others it would split the four modes
    // into separate groups, and they would no longer exclude one another.
    for (int m = 0; m < 4; ++m)
        add(K::Radio, ids.outputMode[m], kOutputModeCaptions[m], {700, 26 + 24 * m, 176, 22},
            m == 0 ? kStyleGroupStart : kStyleNone);
    add(K::GroupBox, ids.wckGroup, "WCK Sync", {690, 130, 190, 44});
    add(K::Radio, ids.wckOff, "OFF", {700, 148, 70, 22}, kStyleGroupStart);
    add(K::Radio, ids.wckOn, "ON", {780, 148, 70, 22});

    add(K::GroupBox, -1, "D-BTL Control", {890, 6, 130, 168});
    add(K::Static, -1, "MLP", {900, 24, 40, 20});
    add(K::Slider, ids.mlpSlider, "", {902, 44, 30, 96}, kStyleVertical);
    // A starting text only, as with the PFC and PPC values. The slider's entry holds no position,
    // so the two must be brought into step at run time.
    add(K::Static, ids.mlpText, "0x08", {890, 144, 50, 20});
    add(K::Edit, ids.mlpNs, "", {944, 84, 50, 24}, kStyleReadOnly);
    add(K::Static, -1, "ns", {998, 86, 20, 20});

    add(K::GroupBox, -1, "Power Meter", {10, 180, 420, 124});
    add(K::Button, ids.start, "Start", {20, 200, 70, 28});
    add(K::Button, ids.stop, "Stop", {96, 200, 70, 28}, kStyleDisabled);
    add(K::Edit, ids.level, "", {180, 202, 80, 24}, kStyleReadOnly);
    add(K::Static, -1, "dBFS", {264, 204, 50, 20});
    add(K::Static, -1, "Detect Channel", {20, 234, 130, 20});
    add(K::ComboBox, ids.detectChannel, "", {20, 254, 130, 26});
    add(K::Static, -1, "Detect Position", {160, 234, 130, 20});
    add(K::ComboBox, ids.detectPosition, "", {160, 254, 130, 26});
    add(K::Progress, ids.progress, "", {20, 284, 400, 14});

    add(K::GroupBox, -1, "PWM Output Switching", {440, 180, 160, 124});
    for (int s = 0; s < 4; ++s)
        add(K::Radio, ids.switching[s], kSwitchingCaptions[s], {450, 200 + 24 * s, 146, 22},
            s == 0 ? kStyleGroupStart : kStyleNone);
    add(K::GroupBox, -1, "PWM Mask", {610, 180, 90, 74});
    add(K::Radio, ids.mask[0], "High", {620, 200, 76, 22}, kStyleGroupStart);
    add(K::Radio, ids.mask[1], "Low", {620, 224, 76, 22});

    const int* monitors[] = {ids.monitor1, ids.monitor2};
    for (int m = 0; m < 2; ++m) {
        // Monitor2 starts at 710 + 184 = 894. Radios fill a column of four before moving right: r
        // = 6 gives column 1, row 2, so on Monitor1 it sits at x = 796, y = 246.
        const int x = 710 + 184 * m;
        add(K::GroupBox, -1, m == 0 ? "Monitor1" : "Monitor2", {x, 180, 178, 124});
        for (int r = 0; r < 7; ++r)
            add(K::Radio, monitors[m][r], kMonitorCaptions[r], {x + 6 + (r / 4) * 80, 198 + 24 * (r % 4), 90, 22},
                r == 0 ? kStyleGroupStart : kStyleNone);
    }

    add(K::GroupBox, -1, "System error status", {1080, 180, 140, 90});
    add(K::Button, ids.read, "Read", {1090, 200, 70, 26});
    add(K::Edit, ids.status, "", {1090, 232, 120, 24}, kStyleReadOnly);

    // Both spec buttons occupy the same rectangle, and opposite hidden styles leave one visible
    // per page. Showing both would stack them.
    add(K::Button, ids.saveFrSpec, "Save FR EQ/DRC Spec", {10, 310, 180, 28}, chipTwo ? kStyleHidden : kStyleNone);
    add(K::Button, ids.saveWfSpec, "Save WF EQ/DRC Spec", {10, 310, 180, 28}, chipTwo ? kStyleNone : kStyleHidden);
    add(K::Button, ids.exportC, "Export C", {200, 310, 110, 28});
    add(K::Button, ids.saveConf, "Save EQ/DRC Conf", {320, 310, 160, 28});
    add(K::Button, ids.loadConf, "Load EQ/DRC Conf", {490, 310, 160, 28});
    add(K::Static, -1, "NS Select", {1080, 24, 110, 20}, kStyleHidden);
    add(K::ComboBox, ids.nsSelect, "", {1080, 44, 110, 26}, kStyleHidden);
    // The parentheses are needed because | binds tighter than ?:. Without them the read-only flag
    // would become part of the condition instead of the style. This call must stay last, since the
    // assertions below compare the final entry with chipMark.
    add(K::Edit, ids.chipMark, "", {1080, 110, 90, 44}, kStyleReadOnly | (chipTwo ? kStyleNone : kStyleHidden));
    return c;
}

}  // namespace output_template_detail

inline constexpr auto kOutputControls = output_template_detail::OutputControls(kOutputIds, false);
inline constexpr auto kOutputWFControls = output_template_detail::OutputControls(kOutputWFIds, true);
// The last control is the chip mark: the table is filled to its end.
static_assert(kOutputControls.back().id == kOutputIds.chipMark);
static_assert(kOutputWFControls.back().id == kOutputWFIds.chipMark);
// The bottom button row ends at 310 + 28 = 338 and the status box at 1080 + 140 = 1220, so the
// 1230 x 340 page has almost no spare room below.
inline constexpr DialogTemplate kOutputTemplate{138, "", 1230, 340, kOutputControls};
inline constexpr DialogTemplate kOutputWFTemplate{160, "", 1230, 340, kOutputWFControls};

/*
 * Describes the port settings dialog as constant data: a table of labelled drop-down lists, joined
 * by the template to the dialog's number, title and size. The lists carry no items here, so the
 * table fixes only their ids and places. Labels share the id -1 and cannot be told apart by id.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 129, "Set Port": the COM port and its line settings.
namespace setport_ids {
constexpr int kPortList = 1000;
constexpr int kBaudList = 1001;
constexpr int kDataBitsList = 1002;
constexpr int kParityList = 1003;
constexpr int kStopBitsList = 1004;
constexpr int kFlowControlList = 1005;
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace setport_ids

// Rows are 32 units apart. The flow control row is hidden but keeps its place at y 172, above the
// buttons at 210, so showing its label and list moves nothing else.
inline constexpr ControlTemplate kSetportControls[] = {
    {ControlKind::Static, -1, "Port :", {12, 14, 90, 20}},
    {ControlKind::ComboBox, setport_ids::kPortList, "", {105, 12, 250, 24}},
    {ControlKind::Static, -1, "Baud rate :", {12, 46, 90, 20}},
    {ControlKind::ComboBox, setport_ids::kBaudList, "", {105, 44, 120, 24}},
    {ControlKind::Static, -1, "Data bits :", {12, 78, 90, 20}},
    {ControlKind::ComboBox, setport_ids::kDataBitsList, "", {105, 76, 120, 24}},
    {ControlKind::Static, -1, "Parity :", {12, 110, 90, 20}},
    {ControlKind::ComboBox, setport_ids::kParityList, "", {105, 108, 120, 24}},
    {ControlKind::Static, -1, "Stop bits :", {12, 142, 90, 20}},
    {ControlKind::ComboBox, setport_ids::kStopBitsList, "", {105, 140, 120, 24}},
    {ControlKind::Static, -1, "Flow control :", {12, 174, 90, 20}, kStyleHidden},
    {ControlKind::ComboBox, setport_ids::kFlowControlList, "", {105, 172, 120, 24}, kStyleHidden},
    {ControlKind::Button, setport_ids::kOk, "OK", {180, 210, 80, 28}},
    {ControlKind::Button, setport_ids::kCancel, "Cancel", {270, 210, 80, 28}},
};

inline constexpr DialogTemplate kSetportTemplate{129, "Set Port", 370, 250, kSetportControls};

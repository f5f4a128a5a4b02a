#pragma once

#include <cstdint>
#include <span>
#include <string>

// A dialog's layout as data: what a Windows dialog template held. The tables live
// in res/ and are turned into widgets by CDialog (platform/qt_dialog.h). Positions
// and sizes are pixels in the dialog's client area.

enum class ControlKind {
    Static,      // a text label
    Edit,
    Button,      // push button
    CheckBox,
    Radio,
    GroupBox,
    ComboBox,    // drop-down list
    ListBox,
    Slider,
    Progress,
    Tab,         // a tab row
    Frame,       // an empty placeholder a window draws into
    Grid,        // a table of cells, fixed rows and columns as headers (the MFC Grid Control)
    DatePicker,  // a date with a calendar drop-down (the Windows date and time picker)
};

// Style flags of one control, combined with |.
enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kStyleHidden = 1u << 0,
    kStyleDisabled = 1u << 1,
    kStyleReadOnly = 1u << 2,
    kStylePushLike = 1u << 3,    // a check box drawn as a toggle button
    kStyleVertical = 1u << 4,    // sliders and progress bars
    kStyleGroupStart = 1u << 5,  // first radio button of a group
    kStyleMultiLine = 1u << 6,   // an edit of several lines
    kStyleEditable = 1u << 7,    // a combo box with an edit part (CBS_DROPDOWN)
    kStyleAutoHScroll = 1u << 8, // a multi-line edit scrolls sideways instead of wrapping
};

// Style flags of a dialog's own window, combined with |.
enum DialogStyle : uint32_t {
    kDialogNone = 0,
    kDialogToolWindow = 1u << 0,   // a top-level window floats over its owner (WS_EX_TOOLWINDOW)
    kDialogNoCaption = 1u << 1,    // a top-level window without frame or title bar
};

struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = 0;                  // 0 or -1 for controls nobody addresses
    const char* caption = "";    // UTF-8
    ControlRect rect;
    uint32_t style = kStyleNone;
};

struct DialogTemplate {
    int id = 0;                  // the template number
    const char* caption = "";
    int width = 0;
    int height = 0;
    std::span<const ControlTemplate> controls;
    uint32_t style = kDialogNone;
};

// The object name of the window of template `id`, "dlg<n>".
inline std::string WindowName(int templateId)
{
    return "dlg" + std::to_string(templateId);
}

// The object name of control `id`, "id<n>": how tests and windows find a control.
inline std::string ControlName(int id)
{
    return "id" + std::to_string(id);
}

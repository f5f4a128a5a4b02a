#pragma once

#include "platform/dialog_template.h"

// Template 184: the window shown over the Main page while a shell readback runs.
inline constexpr ControlTemplate kWaitControls[] = {
    {ControlKind::Static, -1, "Readback function is operating... Please wait.", {20, 30, 360, 24}},
};

inline constexpr DialogTemplate kWaitTemplate{184, "", 400, 90, kWaitControls};

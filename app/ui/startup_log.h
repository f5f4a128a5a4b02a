#pragma once

// Start-up milestones on the logging category "kpa.startup", silent unless it is
// enabled (QT_LOGGING_RULES="kpa.startup.info=true"): how a check of an installed
// program tells, without a display, that the main window came up. Only then is
// anything watched; otherwise this does nothing.
void InstallStartupLog();

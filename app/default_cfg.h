#pragma once

#include <string>

#include "files/coefficient_cfg_file.h"
#include "platform/atomic_file.h"

// The default coefficient files in the program's folder, which the Main page's
// "2CH Initialize" buttons download: "Default.cfg" for chip 1 and "Default #2.cfg"
// for chip 2. They are written at build time and hold the coefficient words a
// chip has at start-up, so pressing the button puts the chip where the program's
// pages start.

// "Default.cfg" for chip 0, "Default #2.cfg" for chip 1.
std::string DefaultCfgFileName(int chip);

// A chip's words at start-up: its Filter Design bands after their reset, designed
// against the register images as they are (the register defaults at start-up), and
// the band-split page's start-up sections.
CoefficientCfgWords StartupCoefficientWords(int chip);

// Sets the register defaults in both images and writes both files into the folder.
// Chip 2's sections carry " #2", so that a download routing sections by name sends
// them to chip 2 whatever chip selection it was left with. Returns the first failure.
FileWriteResult WriteDefaultCfgFiles(const std::string& folder);

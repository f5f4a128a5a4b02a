#pragma once

#include <string>

// The name of a DRC band mode as the pages and settings files show it: 0 "OFF",
// 1 "1 Band", 2 "2 Band", 3 "3 Band", anything else an empty text.
std::string DrcBandModeName(int mode);

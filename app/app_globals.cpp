/*
 * Gives the shared flags and the download path their single storage and start values.
 */
#include "app/app_globals.h"

std::atomic<int> g_TwoChipMode{0};
std::atomic<uint8_t> g_LoadSelector{255};
std::atomic<int> g_DownloadMode{0};
std::atomic<int> g_DownloadBusy{0};
CGuardedText g_DownloadFilePath;

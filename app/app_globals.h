#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Program-wide state shared by the GUI thread and the download worker.

// Whether chip 2, its pages and its settings sections are in use (0 or 1).
extern std::atomic<int> g_TwoChipMode;
// Which chip a download serves: 0 or 1 one chip, 255 both (the initial value).
extern std::atomic<uint8_t> g_LoadSelector;
// The download mode handed to the worker.
extern std::atomic<int> g_DownloadMode;
// Set while a download worker runs; the worker clears it at its end.
extern std::atomic<int> g_DownloadBusy;

// A text read and written from more than one thread.
class CGuardedText {
public:
    void Set(std::string text)
    {
        std::lock_guard lock(m_mutex);
        m_text = std::move(text);
    }
    std::string Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

// The file a download worker reads.
extern CGuardedText g_DownloadFilePath;

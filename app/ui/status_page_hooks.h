#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "files/coefficient_word_home.h"
#include "platform/ui/kpa_page.h"

// What the settings files ask of one page: its section writers, its loader after
// a download and where the words of a coefficient file go. The main window keeps
// one entry per page (BuiltInStatusHooks in status_page_hooks.cpp); a page joins
// Save Status, Load Status and the refresh after a download with one line there.
// An entry left empty writes nothing, and its refresh step rebuilds the page from
// the register images (RefreshFromRegisters).

// A four-byte word a coefficient file wrote, with the page place of its register.
struct CfgWord {
    uint8_t reg = 0;
    uint32_t value = 0;
    CoefficientWordHome home;
};

struct StatusPageHooks {
    // GUI thread. Writes the page's sections of the file at path.
    using Writer = std::function<bool(CKpaPage& page, const std::string& path)>;
    // GUI thread, after a download: reads the page's sections of the file at path;
    // tabShown tells whether the page's tab is the current one.
    using Loader = std::function<void(CKpaPage& page, const std::string& path, bool tabShown)>;
    // Runs a call on the GUI thread and waits for it.
    using GuiCall = std::function<void(const std::function<void()>&)>;
    // Worker thread: a loader that reads the file on the worker, hands what it
    // found to the page through onGui, and writes its coefficient frames from the
    // worker (a frame must not be held across a call that runs page code).
    using WorkerLoader =
        std::function<void(CKpaPage& page, const std::string& path, bool tabShown, const GuiCall& onGui)>;
    // GUI thread, after a coefficient file: keeps the words of the page's registers
    // and redraws holding them instead of redesigning.
    using WordKeeper = std::function<void(CKpaPage& page, const std::vector<CfgWord>& words)>;
    // GUI thread: the band-split page's band mode (the DRC pages come back in
    // front of it below 2).
    using BandMode = std::function<int(const CKpaPage& page)>;

    Writer write;                    // a file of both chips; chip 2's names carry "#2"
    Writer writeSingle;              // chip 2's page in a file of chip 2 alone (chip-1 names)
    Loader load;                     // a file of both chips
    Loader loadSingle;               // chip 2 from a file of chip 2 alone; empty: load
    WorkerLoader workerLoad;         // instead of load
    WorkerLoader workerLoadSingle;   // instead of loadSingle
    WordKeeper keepWords;
    BandMode bandMode;
};

// Wraps a page member function: PageWriter<CInputDlg, &CInputDlg::WriteSettingsSection>().
template <class Page, auto Fn>
StatusPageHooks::Writer PageWriter()
{
    return [](CKpaPage& page, const std::string& path) {
        auto* typed = dynamic_cast<Page*>(&page);
        return typed != nullptr && (typed->*Fn)(path);
    };
}

// Wraps a loader that takes the path, or the path and whether its tab shows.
template <class Page, auto Fn>
StatusPageHooks::Loader PageLoader()
{
    return [](CKpaPage& page, const std::string& path, bool tabShown) {
        auto* typed = dynamic_cast<Page*>(&page);
        if (!typed)
            return;
        if constexpr (std::is_invocable_v<decltype(Fn), Page&, const std::string&, bool>)
            (typed->*Fn)(path, tabShown);
        else
            (typed->*Fn)(path);
    };
}

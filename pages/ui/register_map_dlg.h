#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/kpa_page.h"

// The "Register Map" tab: the 128 one-byte registers of the chosen chip in the
// upper grid and 128 four-byte words of coefficient page 0x03 or 0x08 in the
// lower one; each run reads or writes them all. The page keeps its own word
// buffers per chip and page, filled only by its reads and edits, so "Write 4byte
// Data" sends only words the user has read. A run is one bank frame on the GUI
// thread and serves no events; only the progress bar is drawn meanwhile.
class CRegisterMapDlg : public CKpaPage {
public:
    explicit CRegisterMapDlg(CMessageTarget* mainWindow = nullptr);

    void OnReadByteRegisters();
    void OnWriteByteRegisters();
    void OnReadWordRegisters();
    void OnWriteWordRegisters();
    void OnByteCellEdited(int row, int column, const std::string& text);
    void OnWordCellEdited(int row, int column, const std::string& text);

    // The main window turns the runs off while a download runs.
    void EnableRuns(bool enable);
    bool IsRunning() const { return m_running; }
    // The page's word of a chip (0, 1), page selection (0 page 0x03, 1 page
    // 0x08) and register; whether a whole read filled that buffer.
    uint32_t Word(int chip, int page, int reg) const { return m_words[chip][page][reg]; }
    bool IsWordPageLoaded(int chip, int page) const { return m_loaded[chip][page]; }

protected:
    bool OnInitDialog() override;

private:
    void SetUpGrid(int id);
    void UpdateButtons();
    uint8_t Slave() const;
    uint8_t CoefficientPage() const;
    void SetBank(uint8_t bank);
    void Progress(int reg);
    void BeginRun();
    void EndRun();

    uint8_t m_chipSel = 0;
    uint8_t m_pageSel = 0;
    bool m_running = false;
    bool m_downloadRunning = false;
    // Set by the first read of a window's life ("Write 1byte Data").
    bool m_readOnce = false;
    std::array<std::array<std::array<uint32_t, 128>, 2>, 2> m_words{};
    std::array<std::array<bool, 2>, 2> m_loaded{};
};

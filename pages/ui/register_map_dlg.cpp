/*
 * Moves registers between a chip and two editable grids, one of bytes and one of four-byte words.
 * A run checks the busy flags, locks the buttons, selects a bank inside one CFrameScope and then
 * walks the registers in order, with a progress report for each. Bytes live in the image shared
 * with the rest of the program, words in the page's own m_words. Cell edits change only these
 * buffers; a write run is what sends them. UpdateButtons derives the button states from the same
 * flags that the handlers check again on entry.
 */
#include "pages/ui/register_map_dlg.h"

#include <chrono>
#include <optional>
#include <thread>

#include "link/bridge_packets.h"
#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "link/register_images.h"
#include "pages/register_map_rules.h"
#include "platform/c_format.h"
#include "platform/user_notify.h"
#include "res/register_map_template.h"
#include "state/shared_state.h"

using namespace register_map_ids;
using namespace register_map;

namespace {

constexpr uint8_t kBankRegister = 0x7E;
constexpr uint32_t kCellFormat = 1u | 4u;  // DT_CENTER | DT_VCENTER
constexpr int kHeaderWidth = 40;
constexpr int kCellWidth = 57;
constexpr const char* kInvalidHex = "Invalid Hexa string";

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sixteen registers to a row, with row 0 and column 0 taken by the headers: register 0x25 (37) is
// row 3, column 6.
std::pair<int, int> CellOf(int reg)
{
    return {reg / 16 + 1, reg % 16 + 1};
}

}  // namespace

CRegisterMapDlg::CRegisterMapDlg(CMessageTarget* mainWindow) : CKpaPage(kRegisterMapTemplate, mainWindow)
{
    OnClicked(kReadBytes, [this] { OnReadByteRegisters(); });
    OnClicked(kWriteBytes, [this] { OnWriteByteRegisters(); });
    OnClicked(kReadWords, [this] { OnReadWordRegisters(); });
    OnClicked(kWriteWords, [this] { OnWriteWordRegisters(); });
    // Each change of page or chip refreshes the buttons, because the word write depends on whether
    // that very selection has been read.
    OnClicked(kPage03, [this] { m_pageSel = 0; UpdateButtons(); });
    OnClicked(kPage08, [this] { m_pageSel = 1; UpdateButtons(); });
    OnClicked(kChip1, [this] { m_chipSel = 0; UpdateButtons(); });
    OnClicked(kChip2, [this] { m_chipSel = 1; UpdateButtons(); });
    OnGridEndEdit(kByteGrid, [this](int row, int column, const std::string& text) { OnByteCellEdited(row, column, text); });
    OnGridEndEdit(kWordGrid, [this](int row, int column, const std::string& text) { OnWordCellEdited(row, column, text); });
}

bool CRegisterMapDlg::OnInitDialog()
{
    // The value cells start empty: the grids show what was read or typed.
    SetUpGrid(kByteGrid);
    SetUpGrid(kWordGrid);
    SetItemText(kChip1, "#1");
    SetItemText(kChip2, "#2");
    // The selection is added to the first radio's ID, so the IDs of each pair must be consecutive.
    SetCheck(kPage03 + m_pageSel, true);
    SetCheck(kChip1 + m_chipSel, true);
    // A new window starts with empty grids and asks for a read before bytes may be written.
    // m_words and m_loaded are not reset here.
    m_readOnce = false;
    // A download may have begun before this window existed, so its state is fetched instead of
    // waiting for EnableRuns.
    m_downloadRunning = g_DownloadBusy.load() != 0;
    UpdateButtons();
    return true;
}

void CRegisterMapDlg::SetUpGrid(int id)
{
    GridSetRowCount(id, kGridRows);
    GridSetColumnCount(id, kGridColumns);
    GridSetFixedRowCount(id, 1);
    GridSetFixedColumnCount(id, 1);
    SetItemFont(id, "MS Sans Serif", 8);
    GridSetColumnWidth(id, 0, kHeaderWidth);
    for (int column = 1; column < kGridColumns; ++column) {
        GridSetColumnWidth(id, column, kCellWidth);
        GridSetItemText(id, 0, column, StrPrintf("%02X", column - 1));
    }
    // Row headers are the register number of the row's first cell: row 3 shows 20.
    for (int row = 1; row < kGridRows; ++row)
        GridSetItemText(id, row, 0, StrPrintf("%02X", (row - 1) * 16));
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column)
            GridSetItemFormat(id, row, column, kCellFormat);
    }
}

// Changes only the download flag; a run of this page keeps the buttons locked by m_running until
// it ends.
void CRegisterMapDlg::EnableRuns(bool enable)
{
    m_downloadRunning = !enable;
    UpdateButtons();
}

// Reading needs only an idle page. Writing bytes also needs an earlier read in this window, and
// writing words a complete read of the selected chip and page. Call it after any change to these
// flags or to the selection.
void CRegisterMapDlg::UpdateButtons()
{
    const bool free = !m_running && !m_downloadRunning;
    EnableItem(kReadBytes, free);
    EnableItem(kReadWords, free);
    EnableItem(kWriteBytes, free && m_readOnce);
    EnableItem(kWriteWords, free && m_loaded[m_chipSel][m_pageSel]);
}

uint8_t CRegisterMapDlg::Slave() const
{
    return g_SlaveAddress[m_chipSel].load();
}

uint8_t CRegisterMapDlg::CoefficientPage() const
{
    return m_pageSel == 0 ? 0x03 : 0x08;
}

// WriteRegister is given no value, so the bank number has to be in the image before the call.
void CRegisterMapDlg::SetBank(uint8_t bank)
{
    ByteImageForSlave(Slave())[kBankRegister] = bank;
    CDeviceManager::GetInstance().WriteRegister(Slave(), kBankRegister);
}

void CRegisterMapDlg::Progress(int reg)
{
    SendToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, RunProgress(reg));
}

void CRegisterMapDlg::BeginRun()
{
    m_running = true;
    UpdateButtons();
}

void CRegisterMapDlg::EndRun()
{
    m_running = false;
    UpdateButtons();
}

void CRegisterMapDlg::OnReadByteRegisters()
{
    if (m_running || m_downloadRunning)
        return;
    BeginRun();
    {
        // One frame spans the bank change and the whole walk, so the bank belongs to the transfers
        // that follow it. The inner block releases the frame before the buttons come back.
        CFrameScope frame;
        SetBank(0);
        Wait(50);
        CDeviceManager& dm = CDeviceManager::GetInstance();
        std::atomic<uint8_t>* image = ByteImageForSlave(Slave());
        for (int reg = 0; reg < kRegisterCount; ++reg) {
            const auto packet = BuildReadBytePacket(Slave(), static_cast<uint8_t>(reg));
            uint8_t reply[16] = {};
            // Each register is its own request and reply; ByteFromReply gives no value when the
            // transfer brought no usable answer.
            const std::optional<uint8_t> value = ByteFromReply(reply, dm.Transfer(packet.data(), 4, reply));
            const auto [row, column] = CellOf(reg);
            // The first failure ends the walk: its cell is marked, and the image bytes from this
            // register on keep their old values.
            if (!value) {
                GridSetItemText(kByteGrid, row, column, kFailedCell);
                break;
            }
            image[reg] = *value;
            Progress(reg);
            GridSetItemText(kByteGrid, row, column, ByteCellText(*value));
            Wait(10);
        }
    }
    m_readOnce = true;
    EndRun();
}

void CRegisterMapDlg::OnWriteByteRegisters()
{
    if (m_running || m_downloadRunning || !m_readOnce)
        return;
    BeginRun();
    {
        CFrameScope frame;
        // The walk also passes 0x7E itself. This call has just put 0 into the image there, so
        // writing that register leaves bank 0 selected for 0x7F.
        SetBank(0);
        for (int reg = 0; reg < kRegisterCount; ++reg) {
            CDeviceManager::GetInstance().WriteRegister(Slave(), static_cast<uint8_t>(reg));
            Progress(reg);
        }
    }
    EndRun();
}

// Fills the page's buffer for the selected chip and coefficient page. Words that arrive before a
// failure are kept, but only a complete walk marks the buffer as loaded.
void CRegisterMapDlg::OnReadWordRegisters()
{
    if (m_running || m_downloadRunning)
        return;
    BeginRun();
    // The selection is noted once, so that the words and their loaded flag go to the same buffer.
    const int chip = m_chipSel;
    const int page = m_pageSel;
    bool whole = true;
    {
        CFrameScope frame;
        SetBank(CoefficientPage());
        Wait(50);
        CDeviceManager& dm = CDeviceManager::GetInstance();
        for (int reg = 0; reg < kRegisterCount; ++reg) {
            const auto packet = BuildReadWordPacket(Slave(), static_cast<uint8_t>(reg));
            uint8_t reply[16] = {};
            const std::optional<uint32_t> word = WordFromReply(reply, dm.Transfer(packet.data(), 4, reply));
            const auto [row, column] = CellOf(reg);
            if (!word) {
                GridSetItemText(kWordGrid, row, column, kFailedCell);
                whole = false;
                break;
            }
            m_words[chip][page][reg] = *word;
            Progress(reg);
            GridSetItemText(kWordGrid, row, column, WordCellText(*word));
            Wait(10);
        }
        // Back to the control registers even when the run stopped early.
        SetBank(0);
    }
    // This flag unlocks the word write, which sends the whole buffer, so a run that broke off must
    // not set it.
    if (whole)
        m_loaded[chip][page] = true;
    m_readOnce = true;
    EndRun();
}

void CRegisterMapDlg::OnWriteWordRegisters()
{
    // Without a complete read the buffer may still hold its initial zeros, which would be sent as
    // coefficients.
    if (m_running || m_downloadRunning || !m_loaded[m_chipSel][m_pageSel])
        return;
    BeginRun();
    {
        CFrameScope frame;
        SetBank(CoefficientPage());
        for (int reg = 0; reg < kRegisterCount; ++reg) {
            CDeviceManager::GetInstance().WriteRegister32(Slave(), static_cast<uint8_t>(reg),
                                                          m_words[m_chipSel][m_pageSel][reg]);
            Progress(reg);
        }
        // Byte registers are reached through bank 0, so the coefficient page must not stay
        // selected after the run.
        SetBank(0);
    }
    EndRun();
}

// Puts a typed byte into the shared image; the chip gets it with the next write. Header cells have
// no register and are ignored.
void CRegisterMapDlg::OnByteCellEdited(int row, int column, const std::string& text)
{
    const std::optional<int> reg = CellRegister(row, column);
    if (!reg)
        return;
    std::atomic<uint8_t>* image = ByteImageForSlave(Slave());
    const std::optional<uint8_t> value = ParseByteCell(text);
    if (!value) {
        NotifyUser(kInvalidHex);
        // The refused text is replaced by the stored value, so the grid does not show something
        // the buffer lacks.
        GridSetItemText(kByteGrid, row, column, ByteCellText(image[*reg].load()));
        return;
    }
    image[*reg] = *value;
    GridSetItemText(kByteGrid, row, column, ByteCellText(*value));
}

// Changes one word of the selected buffer in place. An edit does not mark the buffer as loaded:
// before the first complete read the write stays locked, and that read overwrites the edit.
void CRegisterMapDlg::OnWordCellEdited(int row, int column, const std::string& text)
{
    const std::optional<int> reg = CellRegister(row, column);
    if (!reg)
        return;
    uint32_t& word = m_words[m_chipSel][m_pageSel][*reg];
    const std::optional<uint32_t> value = ParseWordCell(text);
    if (!value) {
        NotifyUser(kInvalidHex);
        GridSetItemText(kWordGrid, row, column, WordCellText(word));
        return;
    }
    word = *value;
    GridSetItemText(kWordGrid, row, column, WordCellText(*value));
}

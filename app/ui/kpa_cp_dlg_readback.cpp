// The TV-shell readback of the main window: the queue of read lines for the log
// window, the answers taken into the images and the pages, the snapshot for the
// compare and the pages' refresh at the end; and the compare itself, which
// replays a settings file into the images and pages without sending anything
// and writes the compare workbooks.
#include "app/ui/kpa_cp_dlg.h"

#include <algorithm>

#include "app/ui/folder_dialog.h"
#include "app/ui/main_dlg.h"
#include "files/readback_queue.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "link/ui/log_dlg.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "res/main_window_template.h"
#include "state/shared_state.h"

namespace {

using namespace main_window_ids;

constexpr const char* kFolderTitle = "Readback folder";
// Countries are numbered 0 to 3 in the loops that write the workbooks and XML files.
constexpr int kCountryCount = 4;

// The pages of one chip that take part in a readback. The rows of kChipPages fill these fields by
// position, so a new field needs its entry at the same place in both rows.
struct ChipPages {
    PageId design;
    PageId split;
    PageId drc;
    PageId input;
    PageId volume;
    PageId subrix;
    PageId output;
};
constexpr ChipPages kChipPages[kChipCount] = {
    {PageId::FilterDesign, PageId::QMF, PageId::DRC, PageId::Input, PageId::Volume, PageId::Subrix, PageId::Output},
    {PageId::FilterDesignWF, PageId::QMFWF, PageId::DRCWF, PageId::InputWF, PageId::VolumeWF, PageId::SubrixWF,
     PageId::OutputWF},
};

}  // namespace

// With 1 it saves the values already read to a chosen folder and queues nothing; with any other
// value it queues read lines for the log window's engine. The answers come back through
// OnReadbackResult.
void CKPA_CPDlg::OnShellReadback(int64_t saveFiles)
{
    if (saveFiles == 1) {
        CFolderDialog dialog(kFolderTitle, {}, GetWindow());
        if (dialog.DoModal() == CFolderDialog::kIdOk)
            SaveReadbackXml(dialog.GetFolderPath(), kAllChips);
        return;
    }
    if (!m_logDlg)
        return;
    CReadbackEngine& engine = m_logDlg->Engine();
    const int chips = g_TwoChipMode.load() ? 2 : 1;
    // The on-board flag is read again for each chip, so clearing it after the first chip keeps the
    // second one's lines out of the queue.
    for (int c = 0; c < chips && g_OnBoardMode.load(); ++c) {
        for (const ReadbackQueueLine& entry : BuildReadbackQueue(g_SlaveAddress[c].load())) {
            // A line the engine cannot register would take another line's answer.
            if (!entry.line.empty() && engine.AddReadbackBlock(entry.line, entry.isRead ? 1 : 0, entry.bank8Mark))
                engine.QueueCommandLine(entry.line);
        }
    }
    // Taken from the queue itself, so lines the engine refused are not counted and the progress
    // can reach its end.
    m_nReadbackTotal = static_cast<int>(engine.CommandQueue().size());
}

// Stores one answer by its size: a single byte goes to the chip's register image, four bytes form
// a coefficient word for the split or design page, and other sizes are dropped. An address that is
// not chip 1's counts as chip 0.
void CKPA_CPDlg::OnReadbackResult(const BlockOnBoardReadback& block)
{
    const int chip = block.slaveAddress == g_SlaveAddress[1].load() ? 1 : 0;
    if (block.numberOfByte == 1) {
        ChipImage(chip)[block.address] = block.byteResult;
        return;
    }
    if (block.numberOfByte != 4)
        return;
    const ChipPages& pages = kChipPages[chip];
    const ReadbackWordPlace place = FindReadbackWordPlace(block.address, block.bank8Mark);
    if (place.kind == ReadbackWordPlace::Kind::BandSplit) {
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split))) {
            // The word goes into both tables, as SnapshotForCompare reads the designed one for one
            // chip and the read-back one for the other. Either may not exist yet.
            for (SplitFilterSet* table : {split->m_pReadbackWords.get(), split->m_pDesignedWords.get()}) {
                if (table)
                    (*table)[place.filter][place.section][place.word] = block.wordResult;
            }
        }
        return;
    }
    auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design));
    if (!design)
        return;
    // A word of neither kind is not stored, though the graph is still redrawn.
    if (place.kind == ReadbackWordPlace::Kind::Biquad)
        design->SetReadbackBiquadWord(place.index, block.wordResult);
    else if (place.kind == ReadbackWordPlace::Kind::Apeq)
        design->SetReadbackApeqWord(place.index, block.wordResult);
    design->RefreshGraph(0);
}

void CKPA_CPDlg::OnReadbackProgress(int64_t pending, const std::string& text)
{
    // Without a total there is nothing to divide by, and only the text changes. With 200 lines
    // queued and 50 pending the bar shows 75; more pending than the total would give a negative
    // value, which the clamp turns into 0.
    if (m_nReadbackTotal > 0) {
        const int64_t done = m_nReadbackTotal - pending;
        SetProgressPos(kProgress, static_cast<int>(std::clamp<int64_t>(done * 100 / m_nReadbackTotal, 0, 100)));
    }
    SetStatusText(text);
}

// Copies the register bytes and coefficient words of each chip in use into m_compareSnapshot.
// Parts whose page or table does not exist are not cleared, so they keep their earlier contents.
void CKPA_CPDlg::SnapshotForCompare()
{
    const int chips = g_TwoChipMode.load() ? 2 : 1;
    for (int c = 0; c < chips; ++c) {
        g_ReadbackValid[c] = 1;
        CompareSnapshotChip& snap = m_compareSnapshot.chips[c];
        const std::atomic<uint8_t>* image = ChipImage(c);
        for (int r = 0; r < kSnapshotByteCount; ++r)
            snap.bytes[r] = image[r].load();
        if (const auto* design = dynamic_cast<const CFilterDesignDlg*>(Page(kChipPages[c].design))) {
            // The flat index splits into a row of five words: word 12 is row 2, place 2.
            for (int k = 0; k < kSnapshotBiquadWords; ++k)
                snap.biquadWords[k] = design->ReadbackWords()[k / 5][k % 5];
            // Copies the page's whole list, so the snapshot's array must be at least as long.
            std::copy(design->ReadbackApeqWords().begin(), design->ReadbackApeqWords().end(), snap.apeqWords.begin());
        }
        // Chip 1 keeps its designed table, chip 2 its read-back one; after a
        // readback both hold the words read.
        const auto* split = dynamic_cast<const CQMFDlg*>(Page(kChipPages[c].split));
        const SplitFilterSet* words = !split ? nullptr
            : c == 0                         ? split->m_pDesignedWords.get()
                                             : split->m_pReadbackWords.get();
        if (words) {
            for (int i = 0; i < kSnapshotSplitWords; ++i)
                snap.splitWords[i] = SplitWordAt(*words, i);
        }
    }
}

// Shows the values read, chip by chip. It expects the answers to be stored already, since the
// pages are refreshed from the images and word tables.
void CKPA_CPDlg::OnReadbackDone()
{
    const int chips = g_TwoChipMode.load() ? 2 : 1;
    for (int c = 0; c < chips; ++c) {
        const ChipPages& pages = kChipPages[c];
        // There is one main page for both chips, so its controls are updated once.
        if (c == 0) {
            if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
                mainPage->UpdateTwoChipControls();
        }
        if (CKpaPage* input = Page(pages.input))
            input->RefreshFromRegisters();
        if (auto* drc = dynamic_cast<CDRCDlg*>(Page(pages.drc)))
            drc->LoadSettingsSection("");
        for (PageId id : {pages.volume, pages.subrix, pages.output}) {
            if (CKpaPage* page = Page(id))
                page->RefreshFromRegisters();
        }
        if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design))) {
            if (design->HasWindow())
                design->OnShowWindow(design->IsWindowVisible());
            // The bands are switched to their read-back state before the graph is redrawn, so that
            // the drawing shows it.
            design->ShowBandsAsReadBack();
            design->RefreshGraph(0);
        }
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split)))
            split->ShowReadbackCurves();
    }
}

void CKPA_CPDlg::OnShellSent()
{
    if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
        mainPage->OnShellAnswered();
}

int64_t CKPA_CPDlg::OnCompareWithStatus()
{
    const auto* mainPage = dynamic_cast<const CMainDlg*>(Page(PageId::Main));
    return LoadStatusForCompare(mainPage ? mainPage->GetReadbackFilePath() : std::string());
}

// Replays a settings file into the images with transfers held back, refreshes the pages from it,
// then writes one compare workbook per country. Returns 0 when all are written and -1 when refused
// or when a step fails.
int64_t CKPA_CPDlg::LoadStatusForCompare(const std::string& path)
{
    // The replay stops every transfer, a running download's too; and it writes
    // the images the download writes.
    if (RefuseDownload())
        return -1;
    CDeviceManager& device = CDeviceManager::GetInstance();
    device.SetTransferSuppressed(true);
    // Read once, so the replay and the page refresh work with the same selector even if it changes
    // in between.
    const uint8_t selector = g_LoadSelector.load();
    // Mode 0: the gate of register 0x7E before every section; the path as it is.
    const bool replayed = ReplayDownload(DownloadRequest{path, 0, selector}, false);
    if (replayed)
        RefreshPagesAfterDownload(path, selector);
    // Both the busy flag and the transfer stop are undone before the result is looked at;
    // returning earlier would leave transfers suppressed after a failed replay.
    g_DownloadBusy = 0;
    device.SetTransferSuppressed(false);
    if (!replayed)
        return -1;
    // Stops at the first failure; workbooks written for earlier countries stay on disk.
    for (int n = 0; n < kCountryCount; ++n) {
        if (!WriteCompareWorkbook(path, false, 1, n, kAllChips))
            return -1;
    }
    return 0;
}

void CKPA_CPDlg::SaveReadbackXml(const std::string& folder, uint8_t chipSelect)
{
    const auto* mainPage = dynamic_cast<const CMainDlg*>(Page(PageId::Main));
    const std::string stand = mainPage ? mainPage->GetStandText() : std::string();
    for (int n = 0; n < kCountryCount; ++n) {
        const std::string country = mainPage ? mainPage->GetCountryText(n) : std::string();
        // Stand A and country B give readback_peq_A_B.xml and readback_drc_B.xml; the DRC name
        // does not carry the stand.
        const std::string peqFile = folder + "/readback_peq_" + stand + "_" + country + ".xml";
        const std::string drcFile = folder + "/readback_drc_" + country + ".xml";
        // The table takes the stored country (chipSelect as its country index).
        std::string file;
        // The call fills in the file name, which the report needs. A failure is reported and the
        // loop goes on, so the XML files are still attempted.
        const FileWriteResult result = WriteCompareWorkbookFile(folder, true, 0, chipSelect, kAllChips, file);
        if (!result)
            ReportSaveResult(file, result);
        WritePeqXml(peqFile, static_cast<uint8_t>(n), chipSelect);
        WriteDrcXml(drcFile, static_cast<uint8_t>(n), chipSelect);
    }
}

// The A/B preset slots of the main window: the hidden Save, Load and Down
// buttons at its bottom right, the preset files they write and read, and the
// switch of the chips and pages to a slot (also the Space bar on a Down button).
#include "app/ui/kpa_cp_dlg.h"

#include "files/preset_file.h"
#include "files/preset_slot.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/register_images.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/file_filter.h"
#include "res/main_window_template.h"
#include "state/shared_state.h"

namespace {

using namespace main_window_ids;

constexpr const char* kPresetExt = "txt";

// The pages of one chip that a preset touches.
struct PresetPages {
    PageId preprocessor;
    PageId volume;
    PageId drc;
    PageId split;
    PageId design;
};
// Chip 1 gets the WF pages and any other number the plain ones. The values fill PresetPages by
// position, and as all fields are PageId the compiler would not notice two swapped entries.
PresetPages PagesOfChip(int chip)
{
    if (chip == 1)
        return {PageId::PreprocessorWF, PageId::VolumeWF, PageId::DRCWF, PageId::QMFWF, PageId::FilterDesignWF};
    return {PageId::Preprocessor, PageId::Volume, PageId::DRC, PageId::QMF, PageId::FilterDesign};
}

// A preset load's replay: the bar moves by section, every replayed line joins
// the part's pair list.
class CPresetReplayHost : public IReplayHost {
public:
    // Holds references only, so the dialog and the preset part must outlive the host.
    CPresetReplayHost(CKPA_CPDlg& owner, FilterPreset& part) : m_owner(owner), m_part(part) {}
    void SetProgress(int) override {}
    void Warn(const std::string& text) override { m_owner.MessageBox(text); }
    void OnSection(int index, int count) override
    {
        m_count = count;
        // The two extra steps stand for the work after the replay. With 8 sections, section 4 sets
        // the bar to 40, the end of the replay to 80 and the design page to 90.
        m_owner.SetProgressNow(index * 100 / (count + 2));
    }
    void OnByteWritten(int, uint8_t reg, uint8_t value) override
    {
        // The chip has the line all the same; only Down will not replay it.
        if (!AppendPresetPair(m_part, reg, value) && !m_warnedFull) {
            // One message per load is enough: each load builds its own host, so the flag starts
            // clear again.
            m_warnedFull = true;
            m_owner.MessageBox("Too many registers: the preset keeps the first 255");
        }
    }
    // The section count last reported by the replay, or 0 if no section was reported.
    int Count() const { return m_count; }

private:
    CKPA_CPDlg& m_owner;
    FilterPreset& m_part;
    int m_count = 0;
    bool m_warnedFull = false;
};

}  // namespace

void CKPA_CPDlg::RegisterPresetHandlers()
{
    // The id is captured by value because the loop variable is gone when a click arrives.
    for (int id : {kSaveSlot1, kSaveSlot2, kSaveWfSlot1, kSaveWfSlot2})
        OnClicked(id, [this, id] { OnSavePreset(id); });
    for (int id : {kLoadSlot1, kLoadSlot2, kLoadWfSlot1, kLoadWfSlot2})
        OnClicked(id, [this, id] { OnLoadPreset(id); });
    for (int id : {kDownSlot1, kDownSlot2})
        OnClicked(id, [this, id] { OnDownPreset(id); });
}

void CKPA_CPDlg::OnSavePreset(int id)
{
    // The button id carries both choices: kSaveWfSlot2 gives chip 1 and slot 1, kSaveSlot1 gives
    // chip 0 and slot 0.
    const int chip = id == kSaveWfSlot1 || id == kSaveWfSlot2 ? 1 : 0;
    const int slot = id == kSaveSlot2 || id == kSaveWfSlot2 ? 1 : 0;
    const bool includeDrc = GetCheck(kIncludeDrc);
    FileDialogRequest request;
    request.save = true;
    request.defaultExt = kPresetExt;
    request.fileName = PresetDefaultName(chip, slot, includeDrc);
    request.filter = kTxtFileFilter;
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), request);
    // A cancelled dialog gives no path, and nothing is written.
    if (!path)
        return;
    if (chip == 0)
        WriteFrPresetFile(*path, includeDrc ? 1 : 0);
    else
        WriteWfPresetFile(*path, includeDrc ? 1 : 0);
}

void CKPA_CPDlg::OnLoadPreset(int id)
{
    const int chip = id == kLoadWfSlot1 || id == kLoadWfSlot2 ? 1 : 0;
    const uint8_t slot = id == kLoadSlot2 || id == kLoadWfSlot2 ? 1 : 0;
    FileDialogRequest request;
    request.defaultExt = kPresetExt;
    request.fileName = PresetDefaultName(chip, slot, GetCheck(kIncludeDrc)) + ".txt";
    request.filter = kTxtFileFilter;
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), request);
    if (!path)
        return;
    if (chip == 0)
        LoadFrPresetSlot(slot, *path);
    else
        LoadWfPresetSlot(slot, *path);
    // Runs after the load because the buttons' state is worked out from the slot contents.
    UpdateDownButtons();
    SetItemText(id, "Load OK");
}

void CKPA_CPDlg::OnDownPreset(int id)
{
    const bool first = id == kDownSlot1;
    ApplyPresetSlot(first ? 0 : 1);
    // The angle brackets mark the slot applied last; both captions are set each time so that only
    // one carries the mark.
    SetItemText(kDownSlot1, first ? "<Down>" : "Down");
    SetItemText(kDownSlot2, first ? "Down" : "<Down>");
}

int CKPA_CPDlg::WriteFrPresetFile(const std::string& path, int includeDrc)
{
    return WritePresetFile(0, path, includeDrc);
}

int CKPA_CPDlg::WriteWfPresetFile(const std::string& path, int includeDrc)
{
    return WritePresetFile(1, path, includeDrc);
}

// Lists the sections by name and number, and has each page write its own values. With DRC the
// numbers run 0 preprocessor, 1 and 2 the DRC pair, 3 volume, and the count is 4; without it
// volume is 1 and the count is 2. Returns 1 if the save is reported as good, else 0.
int CKPA_CPDlg::WritePresetFile(int chip, const std::string& path, int includeDrc)
{
    const PresetPages pages = PagesOfChip(chip);
    const PresetSectionNames names = PresetNames(chip);
    // Started empty: no key of an old file survives, which stays whole until
    // the new one is written.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    // A placeholder; the real total replaces it once all names are listed.
    WriteSectionCount(path, 0);
    int count = 0;
    WriteSectionName(path, count++, names.preprocessor);
    RunSectionWriter(pages.preprocessor, path, false);
    if (includeDrc) {
        WriteSectionName(path, count++, names.drc);
        // Two names are listed but the DRC page's writer runs once for both.
        WriteSectionName(path, count++, names.rsDrc);
        RunSectionWriter(pages.drc, path, false);
    }
    WriteSectionName(path, count++, names.volume);
    RunSectionWriter(pages.volume, path, false);
    WriteSectionCount(path, count);
    // The design and split sections are written after the count and are not part of it. A page
    // that was never given a window is left out.
    const CKpaPage* design = Page(pages.design);
    if (design && design->HasWindow())
        RunSectionWriter(pages.design, path, false);
    const CKpaPage* split = Page(pages.split);
    if (includeDrc && split && split->HasWindow())
        RunSectionWriter(pages.split, path, false);
    return ReportSaveResult(path, batch.Commit()) ? 1 : 0;
}

int CKPA_CPDlg::LoadFrPresetSlot(uint8_t slot, const std::string& path)
{
    return LoadPresetSlot(0, slot, path);
}

int CKPA_CPDlg::LoadWfPresetSlot(uint8_t slot, const std::string& path)
{
    return LoadPresetSlot(1, slot, path);
}

int CKPA_CPDlg::LoadPresetSlot(int chip, uint8_t slot, const std::string& path)
{
    if (slot > 1)
        return 0;
    const std::string countText =
        GetPrivateProfileString(status_file::kInformation, status_file::kNumberOfSection, "0", path, 256);
    if (ParseDecimalInt(countText) <= 0)
        return 0;
    FilterPreset& part = g_PresetSlots[slot].Part(chip);
    part = FilterPreset{};
    // Only this chip's named sections replay, each line as a one-byte line.
    CPresetReplayHost host(*this, part);
    ReplayStatusSections(path, PresetReplayOptions(chip, part), host);
    const int count = host.Count();
    SetProgressNow(count * 100 / (count + 2));

    const PresetPages pages = PagesOfChip(chip);
    const bool designShown = chip == 0 ? TabGetCurSel(kTabRow0) == 4 : TabGetCurSel(kTabRow2) == 0;
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design))) {
        design->LoadSettingsSection(path, designShown ? 1 : 0);
        design->StoreToPreset(part);
    }
    SetProgressNow((count * 100 + 100) / (count + 2));
    if (part.drc) {
        if (auto* drc = dynamic_cast<CDRCDlg*>(Page(pages.drc)))
            drc->LoadSettingsSection(std::string());
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split))) {
            split->LoadSettingsSection(path);
            split->GetSplitSettings(part.split);
        }
    }
    for (PageId id : {pages.preprocessor, pages.volume}) {
        if (CKpaPage* page = Page(id))
            page->RefreshFromRegisters();
    }
    ReshowDrcPages();
    part.loaded = 1;
    SetProgressNow(100);
    return 1;
}

// Writes both parts to the chips before any page is redrawn from them. The WF part is used only in
// two-chip mode.
int CKPA_CPDlg::ApplyPresetSlot(uint8_t slot)
{
    if (slot > 1)
        return 1;
    const PresetSlot& preset = g_PresetSlots[slot];
    const bool twoChip = g_TwoChipMode.load() != 0;
    SetProgressNow(10);
    WritePresetPart(0, preset.fr);
    if (twoChip)
        WritePresetPart(1, preset.wf);
    SetProgressNow(50);
    ShowPresetPart(0, preset.fr);
    if (twoChip)
        ShowPresetPart(1, preset.wf);
    ReshowDrcPages();
    SetProgressNow(100);
    return 1;
}

void CKPA_CPDlg::WritePresetPart(int chip, const FilterPreset& part)
{
    const PresetPages pages = PagesOfChip(chip);
    const uint8_t slave = g_SlaveAddress[chip].load();
    {
        // The inner block ends the writer's life before the design page starts its own writes.
        CRegisterLineWriter writer;
        for (int i = 0; i < part.registerPairCount; ++i)
            writer.WriteByte(chip, slave, part.registerPairs[i].reg, part.registerPairs[i].value);
    }
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design)))
        design->WritePresetToChip(part);
    // The split words the page holds now: the slot keeps only the settings.
    if (part.drc && part.split.mode >= 2) {
        // Reached only for a part with DRC and a split mode of 2 or more; for lower modes no split
        // words are sent here.
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split)))
            split->OnApply();
    }
}

// Brings the pages in line with a part already written by WritePresetPart. The DRC and split pages
// are touched only if the preset held DRC sections, so otherwise they keep what they show.
void CKPA_CPDlg::ShowPresetPart(int chip, const FilterPreset& part)
{
    const PresetPages pages = PagesOfChip(chip);
    for (PageId id : {pages.preprocessor, pages.volume}) {
        if (CKpaPage* page = Page(id))
            page->RefreshFromRegisters();
    }
    if (part.drc) {
        if (auto* drc = dynamic_cast<CDRCDlg*>(Page(pages.drc)))
            drc->LoadSettingsSection(std::string());
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(pages.split)))
            split->SetSplitSettings(part.split);
    }
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(pages.design)))
        design->LoadFromPreset(part);
}

// Readiness depends on the two-chip mode as well as on the slots, so a change of either calls for
// a new run.
void CKPA_CPDlg::UpdateDownButtons()
{
    const bool twoChip = g_TwoChipMode.load() != 0;
    EnableItem(kDownSlot1, IsPresetSlotReady(g_PresetSlots[0], twoChip));
    EnableItem(kDownSlot2, IsPresetSlotReady(g_PresetSlots[1], twoChip));
}

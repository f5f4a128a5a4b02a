// The coefficient files of the main window: the Output pages' "Save" and "Load"
// of one chip's .cfg file, and where its words go in the pages afterwards.
#include "app/ui/kpa_cp_dlg.h"

#include <QWidget>

#include "files/coefficient_cfg_file.h"
#include "files/coefficient_word_home.h"
#include "filter/ui/filter_design_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "platform/atomic_file.h"
#include "platform/ui/browse_file_dialog.h"
#include "res/main_window_template.h"

namespace {

constexpr const char* kCfgExt = "cfg";
constexpr const char* kCfgFilter = "cfg File(*.cfg)|*.cfg|All File(*.*)|*.*|";

// A replay on the GUI thread: the bar is set and drawn at once, since no events
// are served until the load ends.
class CGuiReplayHost : public IReplayHost {
public:
    explicit CGuiReplayHost(CKPA_CPDlg& owner) : m_owner(owner) {}
    void SetProgress(int percent) override { m_owner.SetProgressNow(percent); }
    void Warn(const std::string& text) override { m_owner.MessageBox(text); }

private:
    CKPA_CPDlg& m_owner;
};

}  // namespace

void CKPA_CPDlg::SetProgressNow(int percent)
{
    SetProgressPos(main_window_ids::kProgress, percent);
    if (QWidget* bar = GetControl(main_window_ids::kProgress))
        bar->repaint();
}

void CKPA_CPDlg::SetProgressInTurn(int percent)
{
    // A progress bar repaints itself inside every change of its value. Its update
    // waits for the end of the event-loop turn instead, where Qt draws it once for
    // all the turn's changes; the bar shows the same value when the turn ends.
    QWidget* bar = GetControl(main_window_ids::kProgress);
    if (!bar || !bar->updatesEnabled() || GetProgressPos(main_window_ids::kProgress) == percent) {
        SetProgressPos(main_window_ids::kProgress, percent);
        return;
    }
    bar->setUpdatesEnabled(false);
    SetProgressPos(main_window_ids::kProgress, percent);
    bar->setUpdatesEnabled(true);  // marks the bar for the next paint
}

void CKPA_CPDlg::SaveCoefficientCfg(int chip)
{
    const std::string path = BrowseFile(kCfgExt, kCfgFilter, GetWindow(), true);
    if (path.empty())
        return;
    const bool chipOne = chip == 0;
    CoefficientCfgWords words;
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(chipOne ? PageId::FilterDesign : PageId::FilterDesignWF))) {
        for (int k = 0; k < coefficient_cfg::kBiquadLines; ++k)
            words.biquad[k] = design->GetCoeff(k / 5, k % 5);
    }
    auto* split = dynamic_cast<CQMFDlg*>(Page(chipOne ? PageId::QMF : PageId::QMFWF));
    if (split && split->m_pDesignedWords) {
        for (int g = 0; g < coefficient_cfg::kSplitLines; ++g) {
            const CoefficientWordHome home =
                FindCoefficientWordHome(static_cast<uint8_t>(coefficient_cfg::kSplitFirstRegister + g));
            words.split[g] = (*split->m_pDesignedWords)[home.filter][home.half][home.coefficient];
        }
    }
    ReportSaveResult(path, WriteCoefficientCfg(path, words));
}

void CKPA_CPDlg::LoadCoefficientCfg(int chip)
{
    // The chip picks a slave address: only 0 and 1 name one.
    if (chip != 0 && chip != 1)
        return;
    const std::string path = BrowseFile(kCfgExt, kCfgFilter, GetWindow(), false);
    if (path.empty())
        return;
    SetProgressNow(0);
    CGuiReplayHost host(*this);
    KeepCfgWords(ReplayStatusSections(path, CoefficientCfgReplayOptions(chip), host), chip);
}

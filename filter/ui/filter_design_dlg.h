#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsp/coefficient_word.h"
#include "dsp/curve_value.h"
#include "dsp/response.h"
#include "dsp/ui/graph_dlg.h"
#include "filter/filter_bands.h"
#include "platform/ui/kpa_page.h"

// The Filter Design page of chip 1 (template 135): the 16-band equaliser with its
// APEQ bands. The page object lives as long as the main window and keeps the band
// data (CFilterBands); its window exists only while its tab is shown, and its
// graph window with it. Band texts are taken over on focus loss, Enter redesigns
// from the members, markers and arrow keys move the selected band. "Apply",
// Filter Enable, the APEQ controls and the thresholds write the chip; filling the
// controls never does.
class CFilterDesignDlg : public CKpaPage {
public:
    static constexpr COLORREF kSelectedEditColor = 0xFFFF80;
    static constexpr uint8_t kNoBand = 255;

    explicit CFilterDesignDlg(CMessageTarget* mainWindow = nullptr);
    ~CFilterDesignDlg() override;

    // Bands and editing.
    void ResetDefaults();
    void UpdateBiquad(int band);
    void OnTypeChange(int band);
    void CommitBandEdits(int band);
    void OnBandKillFocus(int band);
    void OnSelectBiquad(int band);
    void RedrawBandEdits();
    void PlaceMarker(int band);
    void OnMarkerDrag(int showInEdits, int x, int y);
    // An arrow key as its Windows virtual-key code (platform/ui/arrow_keys.h).
    void OnArrowKey(int virtualKey);
    void SetupApeqTypeList(int k);
    void LockBq1ForSubrix();
    // Recomputes the EQ curve and the markers; hold = 1 keeps the words as they are
    // until the next band update.
    void RefreshGraph(int hold);
    int GetGraphGridStep() const;
    // The "EQ" box: while it is off no band is designed or drawn.
    void OnShowEq();

    // Applying to the chip.
    void OnApply();
    void WriteBiquadToChip(int band, int apeq, int frame);
    void OnFilterEnable();
    void ShowFilterEnable(bool enable) override;
    void OnApeqEnable(int k);
    void OnLimit(int k);
    void ApplyLimit(int k, int gainEdit);
    void OnAttackRate(int k);
    void OnReleaseRate(int k);
    void SetThreshold(int k, int position, int write);
    void OnChannelLeft();
    void OnChannelRight();
    void OnAllBqEnable();
    // The 80 words of the 16 bands; nothing for null.
    void GetBiquadWords(std::array<BiquadWords, kEqBands>* out);
    CoefficientWord GetCoeff(int band, int c);

    // An arrow key the main window passes on (WM_KEYDOWN with its virtual-key code).
    int64_t OnKpaMessage(const KpaMessage& msg) override;

    CFilterBands& Bands() { return m_bands; }
    const CFilterBands& Bands() const { return m_bands; }
    CGraphDlg& Graph() { return m_graph; }
    uint8_t SelectedBand() const { return m_nSelectedBand; }
    int IsEditChanged() const { return m_nEditChanged; }
    int IsGraphChanged() const { return m_nGraphChanged; }
    void ClearGraphChanged() { m_nGraphChanged = 0; }
    int GraphSize() const { return m_nGraphSize; }
    int ShowEq() const { return m_nShowEq; }
    int Ch1() const { return m_nCh1; }
    int Ch2() const { return m_nCh2; }
    const LcFilterTexts& LcTexts() const { return m_lc; }
    const std::string& BaseSplText() const { return m_strBaseSpl; }
    const CurveInts& EqPixels() const { return m_eqPixels; }
    // A chip-1 control id as this page numbers it.
    int Id(int chipOneId) const;

protected:
    CFilterDesignDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip);

    bool OnInitDialog() override;
    void OnDestroyWindow() override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;
    bool OnWindowEvent(QEvent* event) override;

    // What the chip-2 page does its own way.
    virtual bool FiltersBaseSplKeys() const { return true; }
    virtual const char* GraphCaption() const { return "Filter Design FR"; }

private:
    void RegisterHandlers();
    void InitControls();
    void OnShowWindow(bool show);
    void CreateGraphWindow();
    void FillBandControls(int band);
    void EnableApeqControls(int k);
    void EndThresholdDrag();
    void OnReturnKey(int focusId);
    // Which band's Fc, gain or Q edit the id is, or -1.
    int BandOfEdit(int focusId) const;
    bool IsKeyFilteredEdit(int focusId) const;
    void WriteApeqMode(int k);
    // Designs a band for the chip and gives the five words it sends: an APEQ band's
    // difference words, or the band's design words.
    BiquadWords BandWordsForChip(int band, bool apeq);

    CFilterBands m_bands;
    CGraphDlg m_graph;
    int m_nGraphChanged = 0;
    uint8_t m_nSelectedBand = kNoBand;
    int m_nEditChanged = 0;
    CurveInts m_eqDb{};
    CurveInts m_eqPixels{};
    int m_nShowEq = 1;
    int m_nCh1 = 1;
    int m_nCh2 = 1;
    int m_nGraphOnTop = 1;
    int m_nGraphSize = 0;
    LcFilterTexts m_lc;
    std::string m_strBaseSpl = "81.0";
};

#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsp/coefficient_word.h"
#include "dsp/curve_value.h"
#include "dsp/response.h"
#include "dsp/ui/graph_dlg.h"
#include "filter/filter_bands.h"
#include "filter/graph_placement.h"
#include "filter/filter_preset.h"
#include "filter/filter_settings.h"
#include "filter/filter_spec.h"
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
    // Redesigns the band and refreshes the graph; false when the EQ curve is off
    // and nothing was designed or drawn.
    bool UpdateBiquad(int band);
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
    // Locks BQ1's controls while the bass feature owns BQ1, else unlocks them and
    // designs BQ1.
    void LockBq1ForSubrix();
    // Recomputes the EQ curve and the markers; hold = 1 keeps the words as they are
    // until the next band update.
    void RefreshGraph(int hold);
    int GetGraphGridStep() const;
    // The "EQ" box: while it is off no band is designed or drawn.
    void OnShowEq();
    void OnShowSpl();
    // The SPL pixels from the Base SPL text, then a refresh.
    void UpdateSplPixels();
    void OnShowSpl2();
    void OnShowLc();
    // LC "Apply": the curves take the LC and Base SPL texts.
    void OnRefreshCurves();
    void OnSaveSpl() { SaveSplFile(0); }
    void OnLoadSpl() { LoadSplFile(0); }
    // SPL curve s (0 SPL, 1 SPL2) to and from an SPL file.
    void SaveSplFile(int s);
    void LoadSplFile(int s);

    // The graph window: sizes "x1", "x1.5", "Ex", always on top, and its place
    // beside the main window.
    void OnGraphAlwaysOnTop();
    void OnGraphSize();
    // wParam 0: the main window's new frame.
    void OnMainWindowMoved(int64_t wParam, const KpaRect& frame);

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

    // The words last read back from the chip: read-back word 5 x band +
    // coefficient of the 16 bands, and read-back APEQ word 6 x parameter + band.
    // They are drawn as the "EQ(Readback)" curve while g_ReadbackValid of the
    // page's chip is set.
    void SetReadbackBiquadWord(int index, CoefficientWord word);
    // Chip 1's page also takes the word into its own APEQ parameter words.
    void SetReadbackApeqWord(int index, CoefficientWord word);
    const std::array<BiquadWords, kEqBands>& ReadbackWords() const { return m_readbackWords; }
    const std::array<CoefficientWord, kApeqWordCount>& ReadbackApeqWords() const { return m_readbackApeqWords; }
    // The read-back words' summed response into the read-back dB and pixel arrays.
    void CalcReadbackResponse();
    const CurveInts& ReadbackPixels() const { return m_readbackPixels; }
    // After a readback the page shows only what the chip holds: every type list
    // shows "ByPass" and every band's design words are the unity set, while the
    // band settings stay. Sends nothing.
    void ShowBandsAsReadBack();
    // What the page does when its window is shown or hidden; the main window also
    // calls it after a readback.
    void OnShowWindow(bool show);

    // The page's sections of a settings file. The loader may run on the download
    // worker: it reads there, hands the snapshot to the GUI thread to apply, and
    // writes the chip from the calling thread.
    bool WriteSettingsSection(const std::string& path);
    void LoadSettingsSection(const std::string& path, int show);
    // The spec file ("Save Spec" / "Load Spec") and the page's block of the spec
    // script for the path the user chose.
    void OnSaveSpec();
    void OnLoadSpec();
    bool ExportSpecText(const std::string& path);
    // A band's value text by key index (GetSpecKeyName); empty for other indexes.
    std::string FormatSpecValue(int i, int band) const;

    // The A/B preset slots: the page's record, its 80 words designed afresh into
    // the page as "Apply" would send them.
    void StoreToPreset(FilterPreset& preset);
    // The two-way view: the same record designed on a copy of the bands, so that
    // the view's recompute changes no word the page holds (after a readback the
    // unity set and the APEQ words read from the chip).
    void StoreToTwoWayPath(FilterPreset& path) const;
    void WritePresetToChip(const FilterPreset& preset);
    void LoadFromPreset(const FilterPreset& preset);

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
    int ShowSpl() const { return m_nShowSpl; }
    int ShowLc() const { return m_nShowLc; }
    int ShowEqSpl() const { return m_nShowEqSpl; }
    int ShowEqLc() const { return m_nShowEqLc; }
    int ShowEqSplLc() const { return m_nShowEqSplLc; }
    int GraphOnTop() const { return m_nGraphOnTop; }
    int SplLoaded(int s) const { return m_nSplLoaded[s]; }
    const SplCurveDb& SplDb(int s) const { return m_splDb[s]; }
    const SplCurveDb& SplPhase(int s) const { return m_splPhase[s]; }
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
    virtual FilterSectionNames SectionNames() const { return {}; }
    virtual const char* SpecFileName() const { return "FilterSpec_FR.ini"; }
    virtual const char* SpecScriptHeader() const { return kSpecScriptHeader; }
    // Chip 2's block follows chip 1's in the same script.
    virtual bool AppendsSpecScript() const { return false; }
    // What "Save Spec" writes: chip 1 from its members.
    virtual SpecFileValues SpecValuesToSave() const;
    virtual void AfterSpecApeqEnable(int) {}
    // "EQ(Readback)": chip 1 refreshes; chip 2 keeps the box in its flag first.
    virtual void OnShowReadback() { RefreshGraph(0); }
    // Chip 1's loader waits 1 ms after each word and reports its progress.
    virtual bool PacesSettingsLoad() const { return true; }
    // Chip 1's page runs the APEQ words it reads back; chip 2's keeps its own.
    virtual bool TakesReadbackApeqWords() const { return true; }

    bool WriteSections(const std::string& path, const FilterSectionNames& names);
    void LoadSections(const std::string& path, int show, const FilterSectionNames& names);

private:
    // LockBq1ForSubrix without its design; true when BQ1 is the page's own and
    // wants designing.
    bool LockBq1Controls();
    // What applying a loaded snapshot leaves for the chip.
    struct SettingsLoadPlan {
        bool load = false;
        bool window = false;
        bool apeq = false;
        std::array<BiquadWords, kEqBands> words{};
        std::array<CoefficientWord, kApeqWordCount> apeqWords{};
    };

    void RegisterHandlers();
    // The record from the page, its words from bands (the page's own or a copy).
    void FillPreset(FilterPreset& preset, CFilterBands& bands) const;
    SettingsLoadPlan ApplySettingsSnapshot(const FilterSettingsSnapshot& snap, int show);
    void FinishSettingsLoad();
    // Designs every band as the chip runs it (APEQ-mode bands as their difference
    // words) and places its marker; true when a band runs as APEQ.
    bool RedesignAllBands(std::array<BiquadWords, kEqBands>& words);
    void ShowBandTexts(int band, const std::string& fc, const std::string& gain, const std::string& q);
    void ShowApeqLimit(int k);
    void ShowRateCombos();
    void ShowCurveBoxes();
    void ShowCurveColours();
    // A combined curve's box into its flag, then a refresh.
    void OnShowCurve(int id, int& flag);
    void UpdateSplPixelsOf(int s);
    // Slot 1 (LC) and slot 10 (EQ + LC), then the composed SPL curves.
    void RefreshLcAndSplCurves();
    KpaPoint MainWindowCorner() const;
    void MoveGraph(const GraphMove& move);
    GraphPlacementState PlacementState() const;
    void PlaceGraphOnShow(bool show);
    // Without "Graph Always on Top": the main window goes right behind the graph.
    void PlaceMainAfterGraph();
    void SelectFirstMarker();
    void InitControls();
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
    int m_nShowSpl = 1;
    int m_nShowSpl2 = 1;
    int m_nShowEqSpl = 1;
    int m_nShowEqSpl2 = 1;
    int m_nShowLc = 0;
    int m_nShowEqLc = 0;
    int m_nShowEqSplLc = 0;
    int m_nShowEqSpl2Lc = 0;
    std::array<SplCurveDb, 2> m_splDb{};
    std::array<SplCurveDb, 2> m_splPhase{};
    std::array<int, 2> m_nSplLoaded{};
    std::array<CurveInts, 2> m_splPixels{};
    CurveInts m_lcPixels{};
    std::array<BiquadWords, kEqBands> m_readbackWords{};
    std::array<CoefficientWord, kApeqWordCount> m_readbackApeqWords{};
    CurveInts m_readbackDb{};
    CurveInts m_readbackPixels{};
    // Where the graph was when its window went; (0, 0) until it was placed.
    GraphPos m_graphSaved{};
    int m_nCh1 = 1;
    int m_nCh2 = 1;
    int m_nGraphOnTop = 1;
    int m_nGraphSize = 0;
    LcFilterTexts m_lc;
    std::string m_strBaseSpl = "81.0";
};

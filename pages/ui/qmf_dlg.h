#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dsp/band_split.h"
#include "dsp/band_split_settings.h"
#include "dsp/curve_value.h"
#include "dsp/ui/graph_dlg.h"
#include "pages/drc_spec.h"
#include "pages/ui/amp_page.h"

class QWidget;

// The DRC band-split page of chip 1: designs the three crossover filters of the
// 2- and 3-band DRC (filter 0 low-pass and 1 high-pass at FC, filter 2 low-pass
// at Sub FC) into the designed word table, writes the 30 words with "Apply",
// and plots the band responses and the estimated DRC output of the designed
// and of the read-back words in its own graph window, whose two markers follow
// the frequencies. Created once, hidden, and shown over the DRC tab by the main
// window. CQMFWFDlg is its chip-2 twin.
class CQMFDlg : public CAmpPage {
public:
    // Where the main window is: its frame on the screen and its widget (the
    // graph window floats over it).
    struct MainFrame {
        std::function<KpaRect()> rect;
        std::function<QWidget*()> window;
    };

    explicit CQMFDlg(CMessageTarget* mainWindow = nullptr);
    ~CQMFDlg() override;

    void SetMainFrame(MainFrame frame) { m_mainFrame = std::move(frame); }

    // Shows f in edit id (FC or Sub FC), designs, places the markers, redraws.
    void SetFrequency(int id, uint16_t f);
    // The split mode 0 to 3; any other value counts as 0.
    void SetMode(int m);
    // Places marker k (0 FC, 1 Sub FC) from its edit's text.
    void SetMarker(uint8_t k);
    // Every curve again; keep also marks the words as loaded from a file.
    void UpdateGraph(bool keep);
    // After a readback: "Show Readback" ticked and the read-back curves drawn.
    void ShowReadbackCurves();
    // The 30 designed words to the chip, in one bank frame.
    void OnApply();
    // Every designed section to a pass-through.
    void ResetCoefficients();
    void OnSetFocusFrequency();
    void OnSetFocusSubFrequency();
    // A drag of the selected marker to x, from the main window.
    void OnMarkerDrag(int x);

    // The keys Frequency, SubFrequency and Order of the DRC section.
    bool WriteSettingsSection(const std::string& path);
    // Designs and applies the file's frequencies for its mode. From any thread.
    void LoadSettingsSection(const std::string& path);
    void GetSplitSettings(BandSplitSettings& record) const;
    void SetSplitSettings(const BandSplitSettings& record);
    // The DRC blocks at the end of the spec script of path.
    bool AppendDrcSpec(const std::string& path);

    int64_t OnKpaMessage(const KpaMessage& msg) override;

    // 1 after a coefficient file was loaded into the page: nothing redesigns then.
    int m_bWordsFromFile = 0;
    CGraphDlg m_Graph;
    int m_bShowReadback = 0;
    // [filter][section][word], designed and read back; the files, exports and
    // the readback read and write them directly.
    std::unique_ptr<SplitFilterSet> m_pDesignedWords;
    std::unique_ptr<SplitFilterSet> m_pReadbackWords;
    // kFrequency or kSubFrequency (chip ids): whose marker is selected; -1 none.
    int m_nSelectedEdit = -1;
    int m_nBandMode = 0;

protected:
    CQMFDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip);

    // What differs on chip 2.
    virtual int TwoWayOrigin() const { return 2; }
    virtual DrcSpecBlock SpecBlock() const;

    // The load itself, from section.
    void LoadFrom(const std::string& path, const std::string& section);
    bool InitPage() override;
    void OnDestroyWindow() override;
    bool OnPageKey(int focusId, QKeyEvent* event) override;
    bool OnWindowEvent(QEvent* event) override;

private:
    struct Curves {
        SplitResponse filters[kSplitFilterCount];
        CurveInts estimate{};
    };

    void LoadOnGuiThread(const std::string& path, const std::string& section);
    void Design(int filter);
    void DesignForMode();
    void ComputeCurves(const SplitFilterSet& words, Curves& curves);
    void OnSliderFrequency(int sliderId, bool selectFirst);
    void OnEnterFrequency(int editId);
    void SelectEdit(int editId);
    void ShowSelectedEdit();
    void OnShowPage(bool shown);
    // The graph at the main window's left + 20, top + 82.
    void PlaceGraph(const KpaRect& frame);
    int SplitOrder() const;
    // "Show Readback": 1584, or 1585 on chip 2.
    int ShowReadbackId() const;

    MainFrame m_mainFrame;
    Curves m_designed;
    Curves m_readback;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dsp/curve_value.h"
#include "dsp/response.h"
#include "dsp/ui/graph_dlg.h"
#include "dsp/unit_apeq.h"
#include "dsp/unit_bq.h"
#include "files/coefficient_xml.h"
#include "files/pattern_input.h"
#include "filter/pattern_bands.h"
#include "filter/ui/unit_bq_dlg.h"
#include "platform/ui/kpa_page.h"

// The pattern filter page (template 110): a base and a target filter file are
// loaded for comparison, an input filter file with the settings it belongs to,
// and from them an output filter set is generated, edited in 16 band editors per
// channel and saved as a copy of the input file plus, per target country, a pair
// of coefficient XML files. Two floating graph windows show the sets with the
// measured SPL curves: graph 1 base and target, graph 2 input and output, whose
// markers are the current channel's output bands.
//
// The main window holds the object for its whole life and forwards the graphs'
// messages; they and the page's own messages act only while its window exists.
// The graphs belong to the main window as their owner (their messages reach it
// first), and float over it. Everything runs on the GUI thread.
class CPatternFilter : public CKpaPage {
public:
    static constexpr uint8_t kNoBand = 255;
    static constexpr int kEditorCount = kPatternChannels * kPatternBands;

    explicit CPatternFilter(CMessageTarget* mainWindow = nullptr);
    ~CPatternFilter() override;

    void LoadFilterFile(const std::string& path, int set);
    void ComputeSetResponse(int channel, int set);
    void RefreshGraphs(bool outputOnly);
    void PlaceMarker(int band);
    void OnMarkerDrag(int x, int y);
    void ShowChannelEditors();
    void CreateBandEditors();

    // The output (pattern_filter_output.cpp).
    void OnGenerate();
    void LoadInputSettings(const std::string& path);
    void LoadApeqFromInput(const std::string& path, uint8_t channel);
    void OnSaveOutput();
    // False when the file could not be written (the user was told).
    bool WriteOutputBiquads(const std::string& path);
    void WriteCountryXml(const std::string& path);
    void WriteBiquadXml(const std::string& path, uint8_t country);
    void WriteDrcXml(const std::string& path, uint8_t country);

    int64_t OnKpaMessage(const KpaMessage& msg) override;

    // Band sets: (channel x 4 + set) x 16 + band; set 3's objects are never used,
    // the output set is the channel's band editors.
    UnitBQ& Unit(int channel, int set, int band)
    {
        return m_units[(channel * kPatternSetCount + set) * kPatternBands + band];
    }
    UnitBQDlg& Editor(int channel, int band) { return *m_editors[channel * kPatternBands + band]; }
    UnitAPEQ& Apeq(int channel, int k) { return m_apeq[channel * kPatternApeqBands + k]; }
    CGraphDlg& Graph1() { return m_graph1; }
    CGraphDlg& Graph2() { return m_graph2; }
    uint8_t Channel() const { return m_nChannel; }
    uint8_t SelectedBand() const { return m_nSelectedBand; }
    // The loaded flag of a set (output: the ready flag) of a channel.
    int SetReady(int channel, int set) const;
    int SplLoaded(int graph) const { return m_bSplLoaded[graph]; }
    const CurveInts& SetDb(int channel, int set) const { return m_setDb[channel * kPatternSetCount + set]; }
    const CurveInts& SetPixels(int channel, int set) const { return m_setPixels[channel * kPatternSetCount + set]; }
    const SplCurveDb& SplLevel(int graph, int channel) const { return m_splLevel[graph][channel]; }
    const std::string& SetPath(int set) const { return m_paths[set]; }

protected:
    bool OnInitDialog() override;
    void OnDestroyWindow() override;
    bool OnWindowEvent(QEvent* event) override;

private:
    void CreateGraph(CGraphDlg& graph, int y, const char* title, const std::array<std::string, 5>& names);
    void OnShowWindow(bool show);
    void EnableButtons();
    void OnSelectFile(int set);
    void OnLoadSpl(int channel);
    void OnRecompute();
    void OnSelectBand(int64_t band);
    void OnMainWindowMoved(const KpaRect& frame);
    void RedrawGraph2IfMarkerSet(int band);
    void FillGraph(CGraphDlg& graph, int graphIndex, int setA, int setB);
    bool AnyWfSetLoaded() const;
    // The 16 bands of a set; the output set's are the channel's editors.
    std::array<UnitBQ*, kPatternBands> SetUnits(int channel, int set);
    std::array<const UnitBQ*, kPatternBands> ConstSetUnits(int channel, int set);
    int& LoadedFlag(int channel, int set);
    // The exported documents' attributes and chips, for country index 0-3.
    CoefficientXmlDocument XmlDocument(uint8_t country);
    // Each of the page's boxes: text, caption "Error".
    void ShowError(const std::string& text);

    std::array<UnitBQ, kPatternChannels * kPatternSetCount * kPatternBands> m_units;
    std::array<std::unique_ptr<UnitBQDlg>, kEditorCount> m_editors;
    std::array<UnitAPEQ, kPatternChannels * kPatternApeqBands> m_apeq;

    std::array<int, kPatternChannels> m_bBaseLoaded{};
    std::array<int, kPatternChannels> m_bTargetLoaded{};
    std::array<int, kPatternChannels> m_bInputLoaded{};
    std::array<int, kPatternChannels> m_bOutputReady{};
    // Graph 1's and graph 2's, always set together.
    std::array<int, 2> m_bSplLoaded{};

    std::array<CurveInts, kPatternChannels * kPatternSetCount> m_setDb{};
    std::array<CurveInts, kPatternChannels * kPatternSetCount> m_setPixels{};
    // [graph][channel]: the SPL levels (dB) and their pixels; the first 121 filled.
    std::array<std::array<SplCurveDb, kPatternChannels>, 2> m_splLevel{};
    std::array<std::array<CurveInts, kPatternChannels>, 2> m_splPixels{};
    // Base, target and input file paths (by set).
    std::array<std::string, 3> m_paths;

    uint8_t m_nChannel = 0;
    uint8_t m_nSelectedBand = kNoBand;
    CGraphDlg m_graph1;
    CGraphDlg m_graph2;
};

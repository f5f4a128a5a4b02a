#pragma once

#include <array>
#include <memory>
#include <span>
#include <utility>

#include "dsp/graph_canvas.h"
#include "dsp/graph_plot_data.h"
#include "dsp/two_way_response.h"
#include "dsp/ui/caption_drag.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_dialog.h"

class CMessageTarget;
class QMouseEvent;

// What the two windows of the two-way view share: a frameless top-level window
// that paints the plot model (16 curve slots over the axis template, no markers)
// with a visibility entry per slot, is dragged by a 16-pixel caption strip
// between the side squares, swallows Esc and Enter, and converts the record's
// magnitudes into its slots. Its check boxes show in the colours of their slots.
// The object lives as long as the main window; everything runs on the GUI thread.
class CTwoWayGraphDlg : public CDialog {
public:
    static constexpr int kCaptionHeight = 16;

    // Makes the hidden top-level window (the desktop is its parent); the main
    // window receives its messages.
    bool Create(CMessageTarget* mainWindow);

    // As CGraphDlg::InitGraph, with the plot's right edge 10 pixels further in
    // (room for the phase labels) and a new plot model every time.
    int InitGraph(const GraphSettings& settings, const GraphPlotData& layout);

    GraphPlotData& GetPlot() { return *m_pPlot; }
    const GraphPlotData& GetPlot() const { return *m_pPlot; }
    const GraphRect& GetPlotRect() const { return m_rcPlot; }
    bool IsCurveVisible(int slot) const { return m_bCurveVisible[static_cast<size_t>(slot)] != 0; }
    // The record last shown; null before the first.
    const TwoWayResponse* ShownRecord() const { return m_pRecord; }

    // Pixels per dB (and per 10 degrees in the phase window).
    double m_dScale = 8.5;
    // The window's offset from its parent (the screen); a caption drag keeps it.
    KpaPoint m_ptOffset{300, 265};

protected:
    CTwoWayGraphDlg(const DialogTemplate& tpl, bool phaseLabels);

    // The window's set-up; the windows add their boxes' states, colours and hidden
    // controls. Every visibility entry starts at 1.
    bool OnInitDialog() override;
    void OnDestroyWindow() override;
    bool OnWindowEvent(QEvent* event) override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;
    void OnSize(int width, int height) override;
    // Enter was pressed (and is swallowed); focusId has the focus.
    virtual void OnEnterKey(int focusId) {}
    // The left button went up at (x, y), outside a caption drag.
    virtual void OnLButtonUp(int x, int y) {}

    // The magnitudes of `values` as dB pixels into slot, divided by the record's
    // gain when normalising; nothing without a record.
    void ToDbPixels(int slot, const TwoWayComplexCurve& values, int count, bool normalise);
    bool CheckedAndEnabled(int id) const;
    void SetCurveVisible(int slot, bool visible) { m_bCurveVisible[static_cast<size_t>(slot)] = visible ? 1 : 0; }
    // Gives each check box the text colour of its slot.
    void SetBoxColors(std::span<const std::pair<int, GraphColor>> colors);

    std::array<int, kGraphCurveCount> m_bCurveVisible{};
    const TwoWayResponse* m_pRecord = nullptr;
    CMessageTarget* m_pMainWnd = nullptr;

private:
    void OnPaint();
    void OnMouseEvent(const QMouseEvent& event);

    std::unique_ptr<GraphPlotData> m_pPlot;
    GraphColor m_crBackground = 0xFFFFFF;
    int m_nMargin = 10;
    GraphRect m_rcPlot;
    // The caption strip: client x 16 to width - 16, y 0 to 16.
    GraphRect m_rcCaption;
    bool m_bPhaseLabels;
    CCaptionDrag m_caption;
};

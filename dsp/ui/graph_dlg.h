#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dsp/graph_canvas.h"
#include "dsp/graph_plot_data.h"
#include "dsp/ui/caption_drag.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_dialog.h"
#include "res/graph_template.h"

class CMessageTarget;
class QMouseEvent;

// The posted copy of an arrow key: WM_KEYDOWN with the Windows virtual-key code
// (0x25 left, 0x26 up, 0x27 right, 0x28 down) in wParam and the repeat count in lParam.
constexpr uint32_t kGraphKeyDownMessage = 0x0100;

// A response-plot window: up to 16 curves and 500 markers over a grid of
// labelled lines. The owner builds a layout, passes it to InitGraph (or calls
// InitEQGraph / InitQMFGraph), then writes curves and markers into GetPlot() and
// calls RedrawWindow. Marker picks and drags, and in simple mode the curve boxes,
// are sent to the owner as KPA messages.
//
// The plot model lives as long as the object; the window (template 137,
// res/graph_template.h) comes and goes with Create and DestroyWindow, and writing
// the model without a window is harmless. Everything here runs on the GUI thread.
class CGraphDlg : public CDialog {
public:
    static constexpr int kTitleId = graph_ids::kTitle;
    static constexpr int kFirstCurveBoxId = graph_ids::kFirstCurveBox;
    static constexpr int kCurveBoxCount = graph_ids::kCurveBoxCount;
    static constexpr int kCaptionHeight = 16;

    CGraphDlg();

    // Makes the (hidden) tool window. parentWindow, when given, is the window the
    // graph floats over and the reference of m_ptOffset.
    bool Create(CMessageTarget* owner, QWidget* parentWindow = nullptr);

    // Takes background and margin, sets the plot rectangle from the client area,
    // empties every curve and marker and copies the layout's lines (at most 500 a
    // side). Returns the zero line's index.
    int InitGraph(const GraphSettings& settings, const GraphPlotData& layout);
    void InitEQGraph(int size);
    void InitQMFGraph();

    // Each non-empty text becomes the caption of box 1608 + i and shows it.
    void SetCurveNames(const std::array<std::string, kCurveBoxCount>& names);
    void SetTitle(const std::string& title);
    bool IsCurveBoxChecked(int id) const;

    GraphPlotData& GetPlot() { return *m_pPlot; }
    const GraphPlotData& GetPlot() const { return *m_pPlot; }
    const GraphRect& GetPlotRect() const { return m_rcPlot; }
    GraphColor GetBackground() const { return m_crBackground; }

    // The window's offset from its parent window's top-left corner: (300, 265) for
    // a new window, then kept by caption drags and by the owner.
    KpaPoint m_ptOffset{300, 265};
    // Set by the pattern-filter page: picks, drags and boxes use its messages.
    bool m_bSimpleMode = false;
    // Set by InitQMFGraph.
    bool m_bBandSplit = false;
    // 0 for the chip-1 owner, 1 for the chip-2 owner of its kind.
    uint8_t m_nOwnerIndex = 0;

protected:
    bool OnInitDialog() override;
    void OnDestroyWindow() override;
    bool OnWindowEvent(QEvent* event) override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;

private:
    void OnPaint();
    void OnMouseEvent(const QMouseEvent& event);
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y, bool leftButtonAlone);
    void OnCurveBoxClicked();
    void OnArrowKey(int virtualKey, int repeat);
    int64_t MarkerMessageWParam() const;

    std::unique_ptr<GraphPlotData> m_pPlot;
    GraphColor m_crBackground = 0xFFFFFF;
    int m_nMargin = 10;
    GraphRect m_rcPlot;
    bool m_bDragging = false;
    CMessageTarget* m_pOwner = nullptr;
    CCaptionDrag m_caption;
};

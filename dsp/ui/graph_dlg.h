#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "dsp/graph_canvas.h"
#include "dsp/graph_plot_data.h"
#include "platform/kpa_messages.h"

class CGraphWindow;
class CMessageTarget;
class QPainter;

// The posted copy of an arrow key: WM_KEYDOWN with the Windows virtual-key code
// (0x25 left, 0x26 up, 0x27 right, 0x28 down) in wParam and the repeat count in lParam.
constexpr uint32_t kGraphKeyDownMessage = 0x0100;

// A response-plot window: up to 16 curves and 500 markers over a grid of
// labelled lines. The owner builds a layout, passes it to InitGraph (or calls
// InitEQGraph / InitQMFGraph), then writes curves and markers into GetPlot() and
// calls RedrawWindow. Marker picks and drags, and in simple mode the curve boxes,
// are sent to the owner as KPA messages.
//
// As with a dialog object and its HWND, the object and its window are separate:
// the plot model lives as long as the object, Create makes the window and
// DestroyWindow deletes it, and writing the model without a window is harmless.
// Everything here runs on the GUI thread.
class CGraphDlg {
public:
    static constexpr int kTitleId = 1346;
    static constexpr int kFirstCurveBoxId = 1608;  // 1608-1612: "SUM", "EQ", "SPL", "BASE", "TARGET"
    static constexpr int kCurveBoxCount = 5;
    static constexpr int kCaptionHeight = 16;
    // The dialog template's 612 x 334 dialog units at 8 pt.
    static constexpr int kDefaultWidth = 918;
    static constexpr int kDefaultHeight = 543;

    CGraphDlg();
    ~CGraphDlg();
    CGraphDlg(const CGraphDlg&) = delete;
    CGraphDlg& operator=(const CGraphDlg&) = delete;

    // Makes the (hidden) tool window. parentWindow, when given, is the window the
    // graph floats over and the reference of m_ptOffset.
    bool Create(CMessageTarget* owner, QWidget* parentWindow = nullptr);
    void DestroyWindow();
    bool HasWindow() const { return m_pWindow != nullptr; }
    QWidget* GetWindow() const;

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

    // Repaints at once when there is a window.
    void RedrawWindow();

    // The window's offset from its parent window's top-left corner: (300, 265) for
    // a new window, then kept by caption drags and by the owner.
    KpaPoint m_ptOffset{300, 265};
    // Set by the pattern-filter page: picks, drags and boxes use its messages.
    bool m_bSimpleMode = false;
    // Set by InitQMFGraph.
    bool m_bBandSplit = false;
    // 0 for the chip-1 owner, 1 for the chip-2 owner of its kind.
    uint8_t m_nOwnerIndex = 0;

private:
    friend class CGraphWindow;

    void Paint(QPainter& painter, int width, int height) const;
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y, bool leftButtonAlone);
    void OnLButtonUp();
    void OnCurveBoxClicked();
    void OnArrowKey(int virtualKey, int repeat);
    void OnCaptionMoved();
    void OnWindowGone();
    int64_t MarkerMessageWParam() const;
    QWidget* Control(int id) const;

    std::unique_ptr<GraphPlotData> m_pPlot;
    GraphColor m_crBackground = 0xFFFFFF;
    int m_nMargin = 10;
    GraphRect m_rcPlot;
    bool m_bDragging = false;
    CMessageTarget* m_pOwner = nullptr;
    QPointer<QWidget> m_pParentWindow;
    CGraphWindow* m_pWindow = nullptr;
    // Depth of window handlers running; the window is not deleted under them.
    int m_nHandlerDepth = 0;
};

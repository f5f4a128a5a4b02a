#pragma once

// A dialog object that lives without a window, as an MFC dialog object does
// before and after its window exists. A page is built like this:
//
//     // res/volume_template.h: ids are named once, beside the template
//     namespace volume_ids {
//     constexpr int kFine = 1101;
//     constexpr int kVolumeLink = 1481;
//     constexpr int kGain = 1201;
//     }
//     inline constexpr ControlTemplate kVolumeControls[] = {
//         {ControlKind::Slider, volume_ids::kFine, "", {20, 40, 30, 200}, kStyleVertical},
//         {ControlKind::CheckBox, volume_ids::kVolumeLink, "", {60, 40, 60, 24}, kStylePushLike},
//         {ControlKind::Edit, volume_ids::kGain, "", {60, 80, 60, 24}},
//     };
//     inline constexpr DialogTemplate kVolumeTemplate{133, "", 600, 300, kVolumeControls};
//
//     using namespace volume_ids;
//     class CVolumeDlg : public CDialog {
//     public:
//         CVolumeDlg() : CDialog(kVolumeTemplate)
//         {
//             // A register follows the thumb while it moves and where it stops.
//             OnSliderMoved(kFine, [this](int pos) { WriteVolume(pos); });
//             OnSliderReleased(kFine, [this](int pos) { WriteVolume(pos); });
//             OnSliderKeyUp(kFine, [this](int pos) { WriteVolume(pos); });
//             OnKillFocus(kGain, [this] { WriteGain(GetItemText(kGain)); });
//         }
//     protected:
//         bool OnInitDialog() override   // fill from the register images
//         {
//             SetSliderRange(kFine, 0, 255);
//             SetSliderPos(kFine, 255 - g_RegisterImage1[0x0C]);
//             SetItemFont(kGain, "MS Shell Dlg", 8, true);
//             SetItemBkColor(kGain, 0x00FFFF00);   // COLORREF: cyan
//             SetTimer(1, 100);                    // OnTimer(1) every 100 ms
//             return true;
//         }
//         bool PreTranslateKey(int focusId, QKeyEvent* event) override
//         {
//             // The slider still shows the position before the key.
//             if (focusId == kFine)
//                 m_before = GetSliderPos(kFine);
//             return false;
//         }
//         void OnTimer(int id) override { ... }
//     };
//
//     page.Create(mainWindow);  page.MoveWindow(15, 57);  page.ShowWindow(true);
//     ...
//     page.DestroyWindow();     // the object and its settings stay; timers stop
//
//     CSetportDlg dialog;       // a modal dialog: its own window for the run
//     if (dialog.DoModal(mainWindow) == IDOK) ...   // OK calls EndDialog(IDOK)
//
// Handlers are registered once, in the constructor, and are connected to what
// only the user does (clicked, activated, textEdited, sliderPressed / Released /
// Moved, actionTriggered, a selection or cell edit while the fill code holds a
// signal blocker), so filling controls from code never runs a handler that writes
// to a chip. Focus hooks follow the keyboard focus, also when code moves it, as
// WM_SETFOCUS does. Every accessor does nothing (or returns 0 / "") without a
// window, and every public method aborts when called off the GUI thread
// (platform/ui/gui_thread.h). Each control's object name is ControlName(id),
// "id<number>", e.g. "id1013".

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_template.h"

class QEvent;
class QEventLoop;
class QKeyEvent;
class QObject;
class QTableWidget;
class QTimer;
class QWidget;

// The results of DoModal, as Windows numbers them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// 0x00BBGGRR, as Windows gives a colour.
using COLORREF = uint32_t;

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

class CDialog {
public:
    explicit CDialog(const DialogTemplate& tpl);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window from the template as a child of parent (a plain QWidget,
    // so Escape and Enter never close it), or as a top-level window when parent is
    // null or topLevel is set (then parent only owns it). Runs OnInitDialog.
    // Returns false when the window already exists.
    bool Create(QWidget* parent, bool topLevel = false);
    // Destroys the window, its controls and its timers; the object stays. Safe from
    // inside one of the window's own handlers (the widgets then go at the next
    // event loop turn).
    void DestroyWindow();
    bool HasWindow() const;
    // Rebuilds the controls' contents from the object's state by running
    // OnInitDialog again (what a Windows page did by resending WM_INITDIALOG).
    void RerunInitDialog();
    QWidget* GetWindow() const;
    QWidget* GetControl(int id) const;
    const DialogTemplate& Template() const;

    // Runs the window application-modal over everything else until EndDialog and
    // returns EndDialog's result; the close box ends it with IDCANCEL. Creates the
    // window as a top-level window over parent when there is none, and then
    // destroys it again at the end. A dialog with an owner (parent, or the window's
    // own parent) opens centred on the owner's window. A window already shown (the
    // main window, which shows itself before it connects) runs as it is. -1 when
    // it cannot run.
    int DoModal(QWidget* parent = nullptr);
    // Hides the window and ends a running DoModal with `result`.
    void EndDialog(int result);

    // The window itself.
    void MoveWindow(int x, int y);
    void ResizeWindow(int width, int height);
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    // Moves a top-level window to (x, y), or only as far from there as it must to
    // lie inside the available area of the screen it lands on.
    void MoveWindowOnScreen(int x, int y);
    // Position relative to the parent (screen position for a top-level window).
    WindowRect GetWindowRect() const;
    // The client area: (0, 0) and the window's size.
    WindowRect GetClientRect() const;
    void SetWindowText(const std::string& text);
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    // Repaints the window at the next event loop turn.
    void Invalidate();
    // Repaints the window at once.
    void RedrawWindow();

    // Timers by id, one each: SetTimer again restarts it with the new period.
    // They run OnTimer and go with the window.
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);

    // Controls by id.
    void SetItemText(int id, const std::string& text);
    std::string GetItemText(int id) const;
    void SetCheck(int id, bool checked);
    bool GetCheck(int id) const;
    void ShowItem(int id, bool show);
    // Whether the control is not hidden (it may sit in a hidden window).
    bool IsItemShown(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void SetFocusItem(int id);
    // The id of the control that has the keyboard focus, 0 when none of ours.
    int GetFocusId() const;
    // The most characters the user may type or paste into an edit, or (on a
    // multi-line edit) AppendItemText may add, as Windows' EM_LIMITTEXT: a text the
    // program sets stays whole, also one longer than the limit, and one already
    // there when the limit is set. Into such a text the user types nothing until
    // it is at the limit again.
    void LimitText(int id, int maxChars);
    // Adds text at the end of a multi-line edit (CR LF or LF line ends) and scrolls
    // it into view; what does not fit under the edit's limit is dropped.
    void AppendItemText(int id, const std::string& text);
    void MoveItem(int id, int x, int y, int width, int height);

    // A family the original named ("MS Shell Dlg", "Tahoma", "Courier New", ...)
    // becomes the nearest installed one.
    void SetItemFont(int id, const std::string& family, int pointSize, bool bold = false);
    void SetItemTextColor(int id, COLORREF color);
    void SetItemBkColor(int id, COLORREF color);
    // Back to the control's own background, as a Windows control without a
    // WM_CTLCOLOR answer draws it.
    void ResetItemBkColor(int id);

    // Sliders count and move as the Windows track bar does: on a vertical slider
    // the minimum is at the top; Left and Up go one line (1) toward the minimum,
    // Right and Down toward the maximum, Page Up and Page Down one page (a fifth
    // of the range) toward the minimum and the maximum, Home and End to them, and
    // a wheel notch forward one line toward the minimum (back: the maximum). Each
    // step is one scroll action (OnSliderAction); a wheel notch also ends its
    // scroll (OnSliderReleased).
    void SetSliderRange(int id, int minimum, int maximum);
    void SetSliderPos(int id, int pos);
    int GetSliderPos(int id) const;

    // Combo boxes and list boxes alike.
    void ComboResetContent(int id);
    void ComboAddString(int id, const std::string& text);
    void ComboSetCurSel(int id, int index);
    int ComboGetCurSel(int id) const;   // -1 when none
    int ComboGetCount(int id) const;

    // Progress bars clamp to their range, as the Windows control does.
    void SetProgressRange(int id, int minimum, int maximum);
    void SetProgressPos(int id, int pos);
    int GetProgressPos(int id) const;

    // Tab rows: a row may have no selected tab (index -1).
    void TabInsertItem(int id, const std::string& caption);
    void TabSetCurSel(int id, int index);
    int TabGetCurSel(int id) const;
    int TabGetCount(int id) const;

    // Grids count rows and columns with the fixed ones, as the MFC Grid Control:
    // with one fixed row and column, cell (0, 0) is the corner and (1, 1) the
    // first cell the user may edit. Fixed cells are headers, never editable.
    void GridSetRowCount(int id, int rows);
    void GridSetColumnCount(int id, int columns);
    int GridGetRowCount(int id) const;
    int GridGetColumnCount(int id) const;
    void GridSetFixedRowCount(int id, int rows);
    void GridSetFixedColumnCount(int id, int columns);
    void GridSetItemText(int id, int row, int column, const std::string& text);
    void GridSetColumnWidth(int id, int column, int width);
    // A cell's alignment as the Windows DrawText flags give it: DT_CENTER (1),
    // DT_RIGHT (2), DT_VCENTER (4), DT_BOTTOM (8); left and top without them.
    void GridSetItemFormat(int id, int row, int column, uint32_t format);
    std::string GridGetItemText(int id, int row, int column) const;

    // Date pickers hold a time as seconds since 1970 (a 64-bit time_t) and show its
    // local date, as the Windows control shows a CTime; the time of day set last
    // stays with the date the user picks. 0 without a window.
    void DateSetTime(int id, int64_t time);
    int64_t DateGetTime(int id) const;

    // User-signal hooks; register them in the constructor.
    void OnClicked(int id, std::function<void()> handler);
    void OnActivated(int id, std::function<void(int index)> handler);
    // Text changed by the user in an edit of one or several lines or in a combo
    // box's edit part (EN_CHANGE, CBN_EDITCHANGE).
    void OnEditChange(int id, std::function<void(const std::string& text)> handler);
    // The same hook under its Qt name.
    void OnTextEdited(int id, std::function<void(const std::string& text)> handler);
    // A combo box's or list box's selection changed by the user, by mouse or keyboard.
    void OnSelChange(int id, std::function<void(int index)> handler);
    // The control gained or lost the keyboard focus (not to its own drop-down).
    void OnSetFocus(int id, std::function<void()> handler);
    void OnKillFocus(int id, std::function<void()> handler);
    // The end of a scroll by the mouse: the thumb let go, the button up after
    // paging by clicks on the groove, or a wheel notch.
    void OnSliderReleased(int id, std::function<void(int pos)> handler);
    // The mouse button went down on the thumb.
    void OnSliderPressed(int id, std::function<void(int pos)> handler);
    // A key released on the slider (the end of a keyboard scroll).
    void OnSliderKeyUp(int id, std::function<void(int pos)> handler);
    // A scroll action by keyboard, page click or wheel; pos is the new position.
    void OnSliderAction(int id, std::function<void(int pos)> handler);
    // The thumb dragged by the user.
    void OnSliderMoved(int id, std::function<void(int pos)> handler);
    // The wheel leaves this slider where it is and reports nothing.
    void IgnoreSliderWheel(int id);
    // A tab row's selection changed by the user, then any click on a tab.
    void OnTabSelChange(int id, std::function<void(int index)> handler);
    void OnTabClick(int id, std::function<void(int index)> handler);
    // A grid cell's text committed by the user, and the current cell moved by the user.
    void OnGridEndEdit(int id, std::function<void(int row, int column, const std::string& text)> handler);
    void OnGridSelChange(int id, std::function<void(int row, int column)> handler);
    // A date picker's date changed by the user (DTN_DATETIMECHANGE); time as DateGetTime.
    void OnDateChange(int id, std::function<void(int64_t time)> handler);

protected:
    // Called once the controls exist; fill them from the object's state here.
    virtual bool OnInitDialog() { return true; }
    // Called before the window goes.
    virtual void OnDestroyWindow() {}
    // Key presses in any control or the window, before the control sees them;
    // return true to swallow the key (the Windows PreTranslateMessage). A slider
    // still shows its old position here.
    virtual bool PreTranslateKey(int focusId, QKeyEvent* event) { return false; }
    // Any other event of the window itself (paint, move, close, mouse); return true
    // when handled. A close request that is not handled ends a modal run with
    // IDCANCEL, or else hides the window.
    virtual bool OnWindowEvent(QEvent* event) { return false; }
    // A timer of SetTimer ran out.
    virtual void OnTimer(int id) {}
    // The window's client area got a new size.
    virtual void OnSize(int width, int height) {}

private:
    class EventRelay;
    friend class EventRelay;
    using Hook = std::function<void()>;
    using IntHook = std::function<void(int)>;
    using TextHook = std::function<void(const std::string&)>;
    using CellHook = std::function<void(int, int)>;
    using CellTextHook = std::function<void(int, int, const std::string&)>;
    using TimeHook = std::function<void(int64_t)>;

    void BuildControls();
    void ForgetWindow();
    QWidget* MakeControl(const ControlTemplate& c);
    void ConnectControl(int id, QWidget* control, ControlKind kind);
    void ConnectSlider(int id, QWidget* control);
    void ConnectGrid(int id, QWidget* control);
    bool ControlEvent(int id, QObject* watched, QEvent* event);
    // Moves a slider as that key moves a track bar; false for a key that does not.
    bool SliderKey(int id, int key);
    // One line per notch of the wheel.
    void SliderWheel(int id, int delta);
    // Keeps the text of a limited line edit whole and lets the user add to it only
    // up to the limit: Qt's own length limit, never below the text's length.
    void FitTypingLimit(int id, int textLength);
    void FitTypingLimit(int id);
    template <class Fn>
    void Dispatch(Fn&& fn);
    template <class Map, class... Args>
    void Fire(const Map& hooks, int id, Args&&... args);
    bool IsVertical(int id) const;
    // A track bar's page follows its range: a fifth of it.
    static int TrackBarPage(int minimum, int maximum) { return std::max(1, (maximum - minimum) / 5); }
    bool IsKind(int id, ControlKind kind) const;
    int ControlId(const QObject* object) const;
    void FormatGridCells(int id);
    static void FitGridRowsToFont(QTableWidget* grid);
    void ApplyColors(int id);

    const DialogTemplate& m_template;
    QWidget* m_window = nullptr;
    EventRelay* m_relay = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, ControlKind> m_kinds;
    std::map<int, uint32_t> m_styles;
    std::map<int, QTimer*> m_timers;
    std::map<int, std::pair<int, int>> m_gridFixed;   // rows, columns
    std::map<int, COLORREF> m_textColors;
    std::map<int, COLORREF> m_bkColors;
    std::map<int, int> m_textLimits;
    std::map<int, int> m_wheelRest;   // of a notch, from high-resolution wheels
    std::map<int, Hook> m_clicked;
    std::map<int, IntHook> m_activated;
    std::map<int, TextHook> m_edited;
    std::map<int, IntHook> m_selChange;
    std::map<int, Hook> m_setFocus;
    std::map<int, Hook> m_killFocus;
    std::map<int, IntHook> m_released;
    std::map<int, IntHook> m_pressed;
    std::map<int, IntHook> m_keyUp;
    std::map<int, IntHook> m_action;
    std::map<int, IntHook> m_moved;
    std::map<int, IntHook> m_tabChange;
    std::map<int, IntHook> m_tabClick;
    std::map<int, CellTextHook> m_gridEndEdit;
    std::map<int, CellHook> m_gridSelChange;
    std::map<int, TimeHook> m_dateChange;
    std::set<int> m_wheelIgnored;
    int m_dispatchDepth = 0;
    // The control last reported by OnSetFocus, 0 when none.
    int m_focusId = 0;
    QEventLoop* m_modalLoop = nullptr;
    int m_modalResult = IDCANCEL;
    bool m_modalEnded = false;
    // The key event last seen at one of our controls, so that it is not looked at
    // again when it travels up to the window.
    const QEvent* m_keyFromControl = nullptr;
    uint64_t m_keyStamp = 0;
};

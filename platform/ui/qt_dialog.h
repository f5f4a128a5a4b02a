#pragma once

// A dialog object that lives without a window, as an MFC dialog object does
// before and after its window exists. A page is built like this:
//
//     // res/volume_template.h
//     inline constexpr ControlTemplate kVolumeControls[] = {
//         {ControlKind::Slider, 1101, "", {20, 40, 30, 200}, kStyleVertical},
//         {ControlKind::CheckBox, 1481, "", {60, 40, 60, 24}, kStylePushLike},
//     };
//     inline constexpr DialogTemplate kVolumeTemplate{133, "", 600, 300, kVolumeControls};
//
//     class CVolumeDlg : public CDialog {
//     public:
//         CVolumeDlg() : CDialog(kVolumeTemplate)
//         {
//             OnSliderReleased(1101, [this](int pos) { WriteVolume(pos); });
//         }
//     protected:
//         bool OnInitDialog() override   // fill from the register images
//         {
//             SetSliderRange(1101, 0, 255);
//             SetSliderPos(1101, 255 - g_RegisterImage1[0x0C]);
//             return true;
//         }
//     };
//
//     page.Create(mainWindow);  page.MoveWindow(15, 57);  page.ShowWindow(true);
//     ...
//     page.DestroyWindow();     // the object and its settings stay
//
// Handlers are registered once, in the constructor, and are connected to Qt's user
// signals only (clicked, activated, textEdited, sliderReleased, actionTriggered,
// sliderMoved), so filling controls from code never runs a handler that writes to
// a chip. Every control accessor does nothing (or returns 0 / "") without a window.
// Each control's object name is "id<number>", e.g. "id1013".

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_template.h"

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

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
    // Destroys the window and its controls; the object stays. Safe from inside one
    // of the window's own handlers (the widgets then go at the next event loop turn).
    void DestroyWindow();
    bool HasWindow() const { return m_window != nullptr; }
    // Rebuilds the controls' contents from the object's state by running
    // OnInitDialog again (what a Windows page did by resending WM_INITDIALOG).
    void RerunInitDialog();
    QWidget* GetWindow() const { return m_window; }
    QWidget* GetControl(int id) const;
    const DialogTemplate& Template() const { return m_template; }

    // The window itself.
    void MoveWindow(int x, int y);
    void ResizeWindow(int width, int height);
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    // Position relative to the parent (screen position for a top-level window).
    WindowRect GetWindowRect() const;
    void SetWindowText(const std::string& text);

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
    void LimitText(int id, int maxChars);

    // Sliders count as the Windows track bar does: on a vertical slider the
    // minimum is at the top.
    void SetSliderRange(int id, int minimum, int maximum);
    void SetSliderPos(int id, int pos);
    int GetSliderPos(int id) const;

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

    // User-signal hooks; register them in the constructor.
    void OnClicked(int id, std::function<void()> handler);
    void OnActivated(int id, std::function<void(int index)> handler);
    void OnTextEdited(int id, std::function<void(const std::string& text)> handler);
    void OnSliderReleased(int id, std::function<void(int pos)> handler);
    // A scroll action by keyboard, page click or wheel; pos is the new position.
    void OnSliderAction(int id, std::function<void(int pos)> handler);
    // The thumb dragged by the user.
    void OnSliderMoved(int id, std::function<void(int pos)> handler);
    // A tab row's selection changed by the user, then any click on a tab.
    void OnTabSelChange(int id, std::function<void(int index)> handler);
    void OnTabClick(int id, std::function<void(int index)> handler);

protected:
    // Called once the controls exist; fill them from the object's state here.
    virtual bool OnInitDialog() { return true; }
    // Called before the window goes.
    virtual void OnDestroyWindow() {}
    // Key presses in any control or the window, before the control sees them;
    // return true to swallow the key (the Windows PreTranslateMessage).
    virtual bool PreTranslateKey(int focusId, QKeyEvent* event) { return false; }
    // Any other event of the window itself (paint, move, close, mouse); return true
    // when handled. A close request that is not handled hides the window.
    virtual bool OnWindowEvent(QEvent* event) { return false; }

private:
    class EventRelay;
    friend class EventRelay;

    void BuildControls();
    void ConnectControl(int id, QWidget* control, ControlKind kind);
    template <class Fn>
    void Dispatch(Fn&& fn);
    bool IsVertical(int id) const;

    const DialogTemplate& m_template;
    QWidget* m_window = nullptr;
    EventRelay* m_relay = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, ControlKind> m_kinds;
    std::map<int, uint32_t> m_styles;
    std::map<int, std::function<void()>> m_clicked;
    std::map<int, std::function<void(int)>> m_activated;
    std::map<int, std::function<void(const std::string&)>> m_edited;
    std::map<int, std::function<void(int)>> m_released;
    std::map<int, std::function<void(int)>> m_action;
    std::map<int, std::function<void(int)>> m_moved;
    std::map<int, std::function<void(int)>> m_tabChange;
    std::map<int, std::function<void(int)>> m_tabClick;
    int m_dispatchDepth = 0;
    // The key event last seen at one of our controls while no window is active,
    // so that it is not looked at again when it travels up to the window.
    const QEvent* m_keyFromControl = nullptr;
};

#pragma once

#include "platform/kpa_messages.h"

class CDialog;
class QMouseEvent;
class QWidget;

// The caption strip of a frameless graph window: a left press on it moves the
// window with the mouse until the button goes up, as a title bar would, and
// keeps the window's offset from its parent window up to date.
class CCaptionDrag {
public:
    // Starts a move when the press is the left button inside the strip; true
    // when the press was taken.
    bool Press(CDialog& dialog, const QMouseEvent& event, bool inStrip, KpaPoint& offset);
    // While moving, the window follows the mouse; true when the event was taken.
    bool Move(CDialog& dialog, const QMouseEvent& event, KpaPoint& offset);
    // True when the release ended a move.
    bool Release(const QMouseEvent& event);
    void Cancel() { m_bMoving = false; }
    bool IsMoving() const { return m_bMoving; }

private:
    bool m_bMoving = false;
    KpaPoint m_ptPressGlobal;
    KpaPoint m_ptStartPos;
};

// The window's top-left corner relative to its parent window's (to the
// parent's client origin for a child), or to the screen without a parent.
KpaPoint OffsetFromParent(const QWidget* window);

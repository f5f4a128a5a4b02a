/*
 * Moves a frameless dialog by anchoring to the press: Press records the global mouse position and
 * the window's corner, and Move places the window at that corner plus the mouse's whole travel
 * since then. Both also hand back the window's new offset from its parent. Release or Cancel ends
 * the move.
 */
#include "dsp/ui/caption_drag.h"

#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/qt_dialog.h"

namespace {

KpaPoint ToKpa(QPoint p)
{
    return {p.x(), p.y()};
}

}  // namespace

bool CCaptionDrag::Press(CDialog& dialog, const QMouseEvent& event, bool inStrip, KpaPoint& offset)
{
    if (event.button() != Qt::LeftButton || !inStrip)
        return false;
    m_bMoving = true;
    m_ptPressGlobal = ToKpa(event.globalPosition().toPoint());
    const WindowRect frame = dialog.GetWindowRect();
    m_ptStartPos = {frame.x, frame.y};
    offset = OffsetFromParent(dialog.GetWindow());
    return true;
}

bool CCaptionDrag::Move(CDialog& dialog, const QMouseEvent& event, KpaPoint& offset)
{
    if (!m_bMoving)
        return false;
    if (event.buttons() & Qt::LeftButton) {
        const QPoint global = event.globalPosition().toPoint();
        // Travel counts from the press, not from the last event, so errors do not add up: window
        // at x 100, press at 500, mouse now at 530 gives 130.
        dialog.MoveWindow(m_ptStartPos.x + global.x() - m_ptPressGlobal.x,
                          m_ptStartPos.y + global.y() - m_ptPressGlobal.y);
        offset = OffsetFromParent(dialog.GetWindow());
    }
    return true;
}

bool CCaptionDrag::Release(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_bMoving)
        return false;
    m_bMoving = false;
    return true;
}

KpaPoint OffsetFromParent(const QWidget* window)
{
    const QWidget* parent = window->parentWidget();
    QPoint origin;
    if (parent)
        origin = parent->isWindow() ? parent->frameGeometry().topLeft() : parent->mapToGlobal(QPoint(0, 0));
    return ToKpa(window->frameGeometry().topLeft() - origin);
}

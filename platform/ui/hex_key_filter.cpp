/*
 * Decides by key code which keys a hex edit accepts. Navigation keys are tested before Shift, so
 * Shift+Home passes while Shift+A is refused.
 */
#include "platform/ui/hex_key_filter.h"

bool IsHexEditKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (IsEditNavigationKey(key))
        return true;
    if (modifiers & Qt::ShiftModifier)
        return false;
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_F);
}

bool IsEditNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

#include "pages/ui/numeric_key_filter.h"

#include "platform/ui/hex_key_filter.h"

bool IsNumericEditKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (IsEditNavigationKey(key) || key == Qt::Key_Minus || key == Qt::Key_Period)
        return true;
    return !(modifiers & Qt::ShiftModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
}

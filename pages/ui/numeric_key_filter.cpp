/*
 * Decides what number edits accept, one test by key code and modifiers, the other by the typed
 * text.
 */
#include "pages/ui/numeric_key_filter.h"

#include <QKeyEvent>

#include "platform/ui/hex_key_filter.h"

bool IsNumericEditKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (IsEditNavigationKey(key) || key == Qt::Key_Minus || key == Qt::Key_Period)
        return true;
    return !(modifiers & Qt::ShiftModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool IsRefusedByDigitEdit(const QKeyEvent* event)
{
    const QString text = event->text();
    // Backspace and similar keys carry empty or unprintable text, so they pass.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

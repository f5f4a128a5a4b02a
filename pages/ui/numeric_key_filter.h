#pragma once

#include <Qt>

class QKeyEvent;

// The keys a number edit of an amplifier page lets through: digits while Shift is
// not held, and Backspace, Tab, End, Home, Left, Right, Delete, minus and the
// decimal point (the keypad's too). Every other key is swallowed.
bool IsNumericEditKey(int key, Qt::KeyboardModifiers modifiers);

// An edit that takes digits only (ES_NUMBER): true for a typed character other
// than a digit; editing keys, and text pasted by the user, pass.
bool IsRefusedByDigitEdit(const QKeyEvent* event);

#pragma once

#include <Qt>

// The keys a number edit of an amplifier page lets through: digits while Shift is
// not held, and Backspace, Tab, End, Home, Left, Right, Delete, minus and the
// decimal point (the keypad's too). Every other key is swallowed.
bool IsNumericEditKey(int key, Qt::KeyboardModifiers modifiers);

#pragma once

#include <Qt>

// The keys a hex edit of the main window or the Main page lets through: 0-9, A-F
// and the keypad digits while Shift is not held (the text is upper-cased when it
// is read, so a plain "a" is fine), and Backspace, Tab, End, Home, Left, Right
// and Delete. Every other key is swallowed before the edit sees it.
bool IsHexEditKey(int key, Qt::KeyboardModifiers modifiers);

// The keys that move in or edit an edit's text and that every key filter of the
// program lets through: Backspace, Tab, End, Home, Left, Right and Delete.
bool IsEditNavigationKey(int key);

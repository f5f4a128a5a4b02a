#pragma once

#include <string>
#include <vector>

class QWidget;

// The shown labels, buttons, check boxes, radio buttons and group boxes under
// root whose caption, in the font the widget draws with, is wider or taller than
// the room its rectangle leaves for it (a check box's or radio button's indicator
// taken off). Each entry names the control and gives the caption's and the room's
// widths, so a failing test says what does not fit.
std::vector<std::string> CaptionsThatDoNotFit(QWidget* root);

#pragma once

#include <string>

class QWidget;

// The open or save file choice of the program: a modal file dialog with the given
// default extension and Windows-style filter ("txt File(*.txt)|*.txt|All File(*.*)|*.*|"),
// asking before an existing file is overwritten. Returns the chosen full path, or
// an empty text on Cancel. A save choice leaves an existing file in place: the
// writers replace it atomically, so a failed save never loses the old file.
std::string BrowseFile(const std::string& defaultExt, const std::string& filter, QWidget* parent, bool save);

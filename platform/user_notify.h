#pragma once

#include <string>

// The message boxes of the core code. Core code shows no window itself: it hands
// the text to whoever the program installed (the main window shows a modal box on
// the GUI thread, tests record the texts). Without a sink the text goes nowhere.
class IUserNotify {
public:
    virtual ~IUserNotify() = default;
    // A modal message box with an OK button; returns when the user has closed it.
    virtual void MessageBox(const std::string& text) = 0;
};

// Installs the sink (nullptr removes it). The caller keeps ownership.
void SetUserNotify(IUserNotify* sink);
IUserNotify* GetUserNotify();

// Shows text through the installed sink, if any.
void NotifyUser(const std::string& text);

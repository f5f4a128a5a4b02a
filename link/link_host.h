#pragma once

#include <string>

// What the device link needs of the main window. The main window implements it
// (on the GUI thread, whatever thread the link runs on); tests record the calls.
class ILinkHost {
public:
    virtual ~ILinkHost() = default;
    // WM_KPA_REGISTER_LOG, sent synchronously: returns after the main window has
    // appended the line to the log window and updated its status fields.
    virtual void RegisterLog(const std::string& line) = 0;
    // The text of control 1013 (the "Connect" box): "Disconnected", "COM3", ...
    virtual void SetLinkStatusText(const std::string& text) = 0;
    // Appends text to the log window as it stands (no status fields), e.g. "NAK\r\n".
    virtual void AppendLogText(const std::string& text) = 0;
};

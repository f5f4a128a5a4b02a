#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "link/link_host.h"
#include "platform/user_notify.h"

// Records what the core code tells the main window and the user, from any thread.
// Installs itself as the message-box sink for its lifetime.
class RecordingHost : public ILinkHost, public IUserNotify {
public:
    RecordingHost();
    ~RecordingHost() override;

    void RegisterLog(const std::string& line) override;
    void SetLinkStatusText(const std::string& text) override;
    void AppendLogText(const std::string& text) override;
    void MessageBox(const std::string& text) override;

    std::vector<std::string> Logs() const;
    std::vector<std::string> Statuses() const;
    std::vector<std::string> Appended() const;
    std::vector<std::string> Boxes() const;
    std::string LastStatus() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_logs, m_statuses, m_appended, m_boxes;
};

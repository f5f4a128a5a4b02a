/*
 * Collects link and user messages in four lists guarded by one mutex. Readers get copies, so a
 * test can examine a list while other threads go on adding to it.
 */
#include "tests/support/recording_host.h"

RecordingHost::RecordingHost()
{
    SetUserNotify(this);
}

RecordingHost::~RecordingHost()
{
    // A sink installed later may have taken over; it has to stay when this older recorder goes.
    if (GetUserNotify() == this)
        SetUserNotify(nullptr);
}

void RecordingHost::RegisterLog(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_logs.push_back(line);
}

void RecordingHost::SetLinkStatusText(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_statuses.push_back(text);
}

void RecordingHost::AppendLogText(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_appended.push_back(text);
}

void RecordingHost::MessageBox(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_boxes.push_back(text);
}

std::vector<std::string> RecordingHost::Logs() const
{
    std::lock_guard lock(m_mutex);
    return m_logs;
}

std::vector<std::string> RecordingHost::Statuses() const
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

std::vector<std::string> RecordingHost::Appended() const
{
    std::lock_guard lock(m_mutex);
    return m_appended;
}

std::vector<std::string> RecordingHost::Boxes() const
{
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::string RecordingHost::LastStatus() const
{
    std::lock_guard lock(m_mutex);
    // Calling back() on an empty vector is undefined, so "no status yet" reads as an empty string.
    return m_statuses.empty() ? std::string() : m_statuses.back();
}

void RecordingHost::Clear()
{
    // One lock covers all four lists, so no other thread can read or add to a half-cleared record.
    std::lock_guard lock(m_mutex);
    m_logs.clear();
    m_statuses.clear();
    m_appended.clear();
    m_boxes.clear();
}
